// The Open and Save panels of the desktop: the toolkit's file dialogs.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "toolkit/widgets.h"

namespace vlx {

class QtApplication;

class QtOpenPanel : public OpenPanel {
 public:
  // `app` (may be null: a program without one) is told while the panel runs.
  explicit QtOpenPanel(QtApplication* app) : app_(app) {}
  // Offers every file; first, when readable types are set, the files of
  // those kinds.
  std::optional<std::vector<std::string>> runModal(bool allowsMultipleSelection) override;
  std::optional<std::vector<std::string>> runModalForTypes(bool allowsMultipleSelection,
                                                           const std::vector<std::string>& fileTypes) override;

  // The extensions (lower case, without the dot) of the files the program
  // reads, which runModal offers first, under `description`. A folder whose
  // extension is one of them and names a document package (rtfd) is chosen
  // like a file rather than entered.
  void setReadableTypes(std::vector<std::string> types, std::u16string description);

  // The folder the panel starts in: the home folder at first, then the
  // folder of the files last chosen in it (for the program's session).
  QString startDirectory() const;

 private:
  std::optional<std::vector<std::string>> run(bool allowsMultipleSelection, const QStringList& nameFilters,
                                              const std::vector<std::string>& types);
  QtApplication* app_;
  QString lastDirectory_;
  std::vector<std::string> readableTypes_;
  std::u16string readableDescription_;
};

class QtSavePanel : public SavePanel {
 public:
  std::optional<std::string> runModal(const std::string& directory, const std::u16string& proposedName,
                                      const std::string& requiredFileType) override;
};

}  // namespace vlx
