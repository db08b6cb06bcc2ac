// The Open and Save panels of the desktop: the toolkit's file dialogs.
#pragma once

#include <QString>

#include "toolkit/widgets.h"

namespace vlx {

class QtApplication;

class QtOpenPanel : public OpenPanel {
 public:
  // `app` (may be null: a program without one) is told while the panel runs.
  explicit QtOpenPanel(QtApplication* app) : app_(app) {}
  std::optional<std::vector<std::string>> runModal(bool allowsMultipleSelection) override;
  std::optional<std::vector<std::string>> runModalForTypes(bool allowsMultipleSelection,
                                                           const std::vector<std::string>& fileTypes) override;

 private:
  QtApplication* app_;
  QString lastDirectory_;
};

class QtSavePanel : public SavePanel {
 public:
  std::optional<std::string> runModal(const std::string& directory, const std::u16string& proposedName,
                                      const std::string& requiredFileType) override;
};

}  // namespace vlx
