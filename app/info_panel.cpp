/*
 * Gives the information panel its drop behaviour. Once sendDraggedFileTo has named a converter and
 * one of its methods, drags that carry file names are accepted, and the first dropped path is
 * passed to that method. openUnsupported asks whether a file with an unsupported extension should
 * be opened as plain text.
 */
#include "app/info_panel.h"

#include "app/converter.h"
#include "platform/localization.h"

void InfoPanel::awakeFromNib() {
  if (panel) panel->setHidesOnDeactivate(false);
}

void InfoPanel::sendDraggedFileTo(Converter* target, bool (Converter::*selector)(const std::string&)) {
  dragTarget = target;
  dragSelector = selector;
  acceptsFilenames = true;
}

vlx::DragOperation InfoPanel::draggingEntered(const vlx::DraggingInfo& drag) const {
  return acceptsFilenames && drag.hasFilenames ? vlx::DragOperation::Generic : vlx::DragOperation::None;
}

bool InfoPanel::performDragOperation(const vlx::DraggingInfo& drag) {
  if (drag.hasFilenames && !drag.filenames.empty() && dragTarget && dragSelector)
    (dragTarget->*dragSelector)(drag.filenames.front());
  // The drop reports success even when nothing was handed on.
  return true;
}

bool openUnsupported(const std::string& filename) {
  const std::u16string cancel = vlx::localizedString("Cancel");
  return vlx::platformBackend().runFileAlertPanel(
             filename,
             vlx::localizedString("Work with unsupported file type?"),
             vlx::localizedString("This file doesn't have any of the supported extensions (.txt or .pdb "
                                  "for example). Do you want to work with it like with a plain text file?"),
             vlx::localizedString("OK"), &cancel, nullptr) == 1;
}
