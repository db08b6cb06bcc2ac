// InfoPanel: the file information panel's own behaviour: it stays on screen
// while another application is in front and accepts files dropped on it,
// handing the first one to its drag target.
#pragma once

#include <functional>
#include <string>

#include "toolkit/widgets.h"

class Converter;

class InfoPanel {
 public:
  // The window this panel is; set by whoever builds the interface.
  vlx::Window* panel = nullptr;

  // Receiver of dropped files and the operation called with the first path.
  Converter* dragTarget = nullptr;
  bool (Converter::*dragSelector)(const std::string&) = nullptr;
  // Whether the panel takes drags of file names (set by sendDraggedFileTo).
  bool acceptsFilenames = false;

  void awakeFromNib();
  void sendDraggedFileTo(Converter* target, bool (Converter::*selector)(const std::string&));
  vlx::DragOperation draggingEntered(const vlx::DraggingInfo& drag) const;
  bool performDragOperation(const vlx::DraggingInfo& drag);
};

// Asks whether `filename`, a file without a supported extension, is to be
// treated as plain text (the question names the file); true when the user
// says OK.
bool openUnsupported(const std::string& filename);
