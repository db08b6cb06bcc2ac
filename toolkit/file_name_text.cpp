/*
 * Keeps one replaceable name formatter behind a mutex. fileNameText copies it under the lock and
 * calls the copy after releasing it, so a form may itself call setFileNameForm without
 * deadlocking. An empty form falls back to UTF-8 decoding.
 */
#include "toolkit/file_name_text.h"

#include <mutex>

#include "platform/localization.h"

namespace vlx {

namespace {

std::mutex& formMutex() {
  static std::mutex m;
  return m;
}

std::function<std::u16string(const std::string&)>& installedForm() {
  static std::function<std::u16string(const std::string&)> form;
  return form;
}

}  // namespace

std::u16string fileNameText(const std::string& name) {
  std::function<std::u16string(const std::string&)> form;
  {
    std::lock_guard lock(formMutex());
    form = installedForm();
  }
  return form ? form(name) : utf8ToUtf16(name);
}

void setFileNameForm(std::function<std::u16string(const std::string&)> form) {
  std::lock_guard lock(formMutex());
  installedForm() = std::move(form);
}

}  // namespace vlx
