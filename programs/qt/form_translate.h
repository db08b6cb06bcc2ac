// Translation of the texts in the windows' layouts: the forms compiled from
// the .ui files look every text up in the program's gettext catalogue, with
// the English text as message id, like every other text of the program.
#pragma once

#include <libintl.h>

#include <QString>

inline QString vlxTr(const char* text, const char* /*disambiguation*/ = nullptr) {
  if (text == nullptr || *text == '\0') return QString();
  return QString::fromUtf8(gettext(text));
}
