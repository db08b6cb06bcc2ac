// The Open panel of the desktop front end: the toolkit's file dialog.
#pragma once

#include <QString>

#include "platform/widgets.h"

namespace vlx {

class QtApplication;

class QtOpenPanel : public OpenPanel {
 public:
  explicit QtOpenPanel(QtApplication& app) : app_(app) {}
  std::optional<std::vector<std::string>> runModal(bool allowsMultipleSelection) override;

 private:
  QtApplication& app_;
  QString lastDirectory_;
};

}  // namespace vlx
