/*
 * Builds each window from a widget factory and wires it to the controllers. Each build step
 * creates a window and keeps it, creates its controls by name, stores them in the outlets of the
 * converter, dialogs or preferences, and binds each action as a lambda that calls the matching
 * controller method. The interface owns every window and control, and the controllers hold only
 * raw pointers into them. Pop-ups that arrive with items keep them; only empty ones get the
 * built-in items.
 */
#include "app/main_interface.h"

#include "platform/localization.h"
#include "toolkit/popup_tag_additions.h"

namespace {

// Titles go through the localization catalogue; the tag is what a controller reads back from the
// selected item.
vlx::MenuItem item(const char* englishTitle, int32_t tag) {
  vlx::MenuItem it;
  it.title = vlx::localizedString(englishTitle);
  it.tag = tag;
  return it;
}

}  // namespace

// The item tags are the language-group constants, so the selected tag is the group itself.
void addLanguageGroupItems(vlx::Menu& menu) {
  menu.addItem(item("Generic (one encoding)", VLXLangGroupGeneric));
  menu.addItem(item("Central European", VLXLangGroupCE));
  menu.addItem(item("Nordic", VLXLangGroupNordic));
  menu.addItem(item("German", VLXLangGroupGerman));
  menu.addItem(item("French", VLXLangGroupFrench));
  menu.addItem(item("Spanish and Portuguese", VLXLangGroupSpanishPortuguese));
  menu.addItem(item("Cyrillic", VLXLangGroupCyrillic));
}

// The separator splits the two fixed targets, tagged 1 and 2, from the four choices tagged 1024 to
// 1027; only the tags reach the action.
void addTargetFormatItems(vlx::Menu& menu) {
  menu.addItem(item("Vellix database", 1));
  menu.addItem(item("Text file", 2));
  menu.addItem(vlx::MenuItem::separatorItem());
  menu.addItem(item("The other format", 1024));
  menu.addItem(item("The same format", 1025));
  menu.addItem(item("Ask for each file", 1026));
  menu.addItem(item("Ask once for a group of files", 1027));
}

// Turns the unique_ptr into a shared_ptr so that controls of different types fit in one vector of
// shared_ptr<void>, which still destroys each one through its own type's deleter.
template <class T>
T* MainInterface::keep(std::unique_ptr<T> widget) {
  // The pointer is taken before the move, which empties widget.
  T* raw = widget.get();
  controls_.push_back(std::shared_ptr<T>(std::move(widget)));
  return raw;
}

// Members are built in declaration order (prefs, dialogs, infoPanel, converter), and converter
// receives the environment after dialogs has taken its application.
MainInterface::MainInterface(vlx::WidgetFactory& factory, Converter::Environment environment, Prefs& prefsStore)
    : prefs(prefsStore), dialogs(*environment.application), converter(environment) {
  // The controllers are linked to one another before any window is built.
  prefs.application = environment.application;
  converter.prefs = &prefs;
  converter.dialogs = &dialogs;
  buildInfoPanel(factory);
  buildConversionWindow(factory);
  buildEncodingQuestion(factory);
  buildPreferences(factory);
  buildWelcomePanel(factory);
  // This runs last, after buildInfoPanel has set the panel outlet it configures.
  infoPanel.awakeFromNib();
}

void MainInterface::buildInfoPanel(vlx::WidgetFactory& f) {
  // windows_ owns the window; infoWindow and the panel's outlet are raw views of it.
  windows_.push_back(f.makeWindow("infoWin", vlx::localizedString("Info")));
  infoWindow = windows_.back().get();
  infoPanel.panel = infoWindow;
  converter.infoWin = &infoPanel;
  converter.infoNameText = keep(f.makeTextField(infoWindow, "infoNameText"));
  converter.infoWhereText = keep(f.makeTextField(infoWindow, "infoWhereText"));
  converter.infoSizeText = keep(f.makeTextField(infoWindow, "infoSizeText"));
  converter.infoEncText = keep(f.makeTextField(infoWindow, "infoEncText"));
  converter.infoIcon = keep(f.makeImageView(infoWindow, "infoIcon"));
  converter.targetFmtMenu = keep(f.makePopUpButton(infoWindow, "targetFmtMenu"));
  // Only an empty pop-up gets the built-in items, which are tagged with the two file types.
  if (converter.targetFmtMenu->numberOfItems() == 0) {
    converter.targetFmtMenu->menu().addItem(item("Vellix", VLXTypeDatabase));
    converter.targetFmtMenu->menu().addItem(item("Text File", VLXTypeText));
  }
  // The lambdas capture this. Copying is deleted, and that also leaves no implicit move, so the
  // captured pointer keeps naming this object. Each action passes the control's own outlet as the
  // sender.
  converter.targetFmtMenu->setAction([this] { converter.setTargetFmt(converter.targetFmtMenu); });
  converter.targetEncMenu = keep(f.makePopUpButton(infoWindow, "targetEncMenu"));
  EmptyPopupButton::awakeFromNib(*converter.targetEncMenu);
  converter.targetEncMenu->setAction([this] { converter.setTargetEnc(converter.targetEncMenu); });
  convertButton = keep(f.makeButton(infoWindow, "convertButton", vlx::localizedString("Convert")));
  converter.convertButton = convertButton;
  convertButton->setAction([this] { converter.convert(convertButton); });
  // Closing the information window notifies the converter.
  infoWindow->onWillClose = [this] { converter.windowWillClose(); };
}

// The conversion window gets outlets only and no actions.
void MainInterface::buildConversionWindow(vlx::WidgetFactory& f) {
  windows_.push_back(f.makeWindow("convertWin", vlx::localizedString("Converting")));
  convertWindow = windows_.back().get();
  converter.convertWin = convertWindow;
  converter.fromText = keep(f.makeTextField(convertWindow, "fromText"));
  converter.toText = keep(f.makeTextField(convertWindow, "toText"));
  converter.fromEncText = keep(f.makeTextField(convertWindow, "fromEncText"));
  converter.toEncText = keep(f.makeTextField(convertWindow, "toEncText"));
  converter.convertProgress = keep(f.makeProgressIndicator(convertWindow, "convertProgress"));
}

void MainInterface::buildEncodingQuestion(vlx::WidgetFactory& f) {
  windows_.push_back(f.makeWindow("askEncWin", vlx::localizedString("Source Encoding")));
  askEncWindow = windows_.back().get();
  dialogs.askEncWin = askEncWindow;
  // The message field is made first so that the check below sees any text that came from the
  // interface file.
  dialogs.askEncWinMsgField = keep(f.makeTextField(askEncWindow, "askEncWinMsgField"));
  // The message format: the proposed encoding's name, the file's path and the
  // guesser's sureness, in this order.
  if (dialogs.askEncWinMsgField->stringValue().empty())
    dialogs.askEncWinMsgField->setStringValue(vlx::localizedString(
      "The encoding of the file seems to be %@, but the guess is not sure enough.\n"
      "File: %@\nSureness: %i %%\nChoose the encoding the file is in."));
  // Dialogs checks this field for null, but this interface always makes one.
  dialogs.askEncWinPreviewField = keep(f.makeTextField(askEncWindow, "askEncWinPreviewField"));
  dialogs.askEncWinEncMenu = keep(f.makePopUpButton(askEncWindow, "askEncWinEncMenu"));
  EmptyPopupButton::awakeFromNib(*dialogs.askEncWinEncMenu);
  // Choosing an encoding updates askEncEncoding and the preview while the question is running
  // modally.
  dialogs.askEncWinEncMenu->setAction([this] { dialogs.askEncWinSetEnc(dialogs.askEncWinEncMenu); });
  askEncGoButton = keep(f.makeButton(askEncWindow, "askEncGoButton", vlx::localizedString("Convert")));
  // Go and Stop both close the window and end the modal loop; Go returns the chosen encoding and
  // Stop returns 0.
  askEncGoButton->setAction([this] { dialogs.askEncWinGo(askEncGoButton); });
  askEncStopButton = keep(f.makeButton(askEncWindow, "askEncStopButton", vlx::localizedString("Stop")));
  askEncStopButton->setAction([this] { dialogs.askEncWinStop(askEncStopButton); });
}

void MainInterface::buildPreferences(vlx::WidgetFactory& f) {
  windows_.push_back(f.makeWindow("prefsWin", vlx::localizedString("Preferences")));
  prefsWindow = windows_.back().get();
  vlx::Window* w = prefsWindow;
  prefs.prefsWin = w;
  prefs.revertButton = keep(f.makeButton(w, "revertButton", vlx::localizedString("Revert")));
  prefs.revertButton->setAction([this] { prefs.revert(prefs.revertButton); });

  prefs.sourceEncodingTMenu = keep(f.makePopUpButton(w, "sourceEncodingTMenu"));
  // The tag-0 item is the guess choice, and it is all an empty source pop-up gets.
  if (prefs.sourceEncodingTMenu->numberOfItems() == 0) prefs.sourceEncodingTMenu->menu().addItem(item("Guess", 0));
  prefs.sourceEncodingTMenu->setAction([this] { prefs.setSourceEncT(prefs.sourceEncodingTMenu); });
  prefs.sourceEncodingPMenu = keep(f.makePopUpButton(w, "sourceEncodingPMenu"));
  if (prefs.sourceEncodingPMenu->numberOfItems() == 0) prefs.sourceEncodingPMenu->menu().addItem(item("Guess", 0));
  prefs.sourceEncodingPMenu->setAction([this] { prefs.setSourceEncP(prefs.sourceEncodingPMenu); });
  prefs.langGroupMenu = keep(f.makePopUpButton(w, "langGroupMenu"));
  if (prefs.langGroupMenu->numberOfItems() == 0) addLanguageGroupItems(prefs.langGroupMenu->menu());
  prefs.langGroupMenu->setAction([this] { prefs.setLangGroup(prefs.langGroupMenu); });
  // Unlike the other target pop-ups, this one gets no built-in item.
  prefs.targetEncodingTMenu = keep(f.makePopUpButton(w, "targetEncodingTMenu"));
  prefs.targetEncodingTMenu->setAction([this] { prefs.setTargetEncT(prefs.targetEncodingTMenu); });
  prefs.targetEncodingPMenu = keep(f.makePopUpButton(w, "targetEncodingPMenu"));
  if (prefs.targetEncodingPMenu->numberOfItems() == 0) prefs.targetEncodingPMenu->menu().addItem(item("Zentra", 0));
  prefs.targetEncodingPMenu->setAction([this] { prefs.setTargetEncP(prefs.targetEncodingPMenu); });
  prefs.targetFormatMenu = keep(f.makePopUpButton(w, "targetFormatMenu"));
  if (prefs.targetFormatMenu->numberOfItems() == 0) addTargetFormatItems(prefs.targetFormatMenu->menu());
  prefs.targetFormatMenu->setAction([this] { prefs.setTargetFmt(prefs.targetFormatMenu); });
  // This field gets no action here.
  prefs.zentraEncodingField = keep(f.makeTextField(w, "zentraEncodingField"));

  prefs.askButton = keep(f.makeCheckBox(w, "askButton", vlx::localizedString("Ask when the guess is no surer than")));
  prefs.askButton->setAction([this] { prefs.setAskNotSure(prefs.askButton); });
  prefs.askCombo = keep(f.makeComboBox(w, "askCombo"));
  prefs.askCombo->setAction([this] { prefs.setAskNotSureValue(prefs.askCombo); });
  prefs.openInHSMButton = keep(f.makeCheckBox(w, "openInHSMButton", vlx::localizedString("Open new databases in HotSync Manager")));
  prefs.openInHSMButton->setAction([this] { prefs.setOpenInHSM(prefs.openInHSMButton); });
  prefs.compressButton = keep(f.makeCheckBox(w, "compressButton", vlx::localizedString("Compress databases")));
  prefs.compressButton->setAction([this] { prefs.setCompress(prefs.compressButton); });
  prefs.compressSmallestButton =
      keep(f.makeCheckBox(w, "compressSmallestButton", vlx::localizedString("Smallest databases (slower)")));
  prefs.compressSmallestButton->setAction([this] { prefs.setCompressSmallest(prefs.compressSmallestButton); });
  prefs.bookmarkPatternField = keep(f.makeTextField(w, "bookmarkPatternField"));
  prefs.bookmarkPatternField->setAction([this] { prefs.setBookmarkPattern(prefs.bookmarkPatternField); });
  prefs.autoQuitButton = keep(f.makeCheckBox(w, "autoQuitButton", vlx::localizedString("Quit after converting the files it was opened with")));
  prefs.autoQuitButton->setAction([this] { prefs.setAutoQuit(prefs.autoQuitButton); });
  prefs.chooseSourceEncGenTButton = keep(f.makeButton(w, "chooseSourceEncGenTButton", vlx::localizedString("Choose…")));
  prefs.chooseSourceEncGenTButton->setAction([this] { prefs.chooseSourceEncGenT(prefs.chooseSourceEncGenTButton); });

  // The sheet is a separate window. The choose buttons in the preferences and welcome windows both
  // call chooseSourceEncGenT, and its OK button calls saveSourceEncGenT.
  windows_.push_back(f.makeWindow("sourceEncGenTWin", vlx::localizedString("Generic Text Encoding")));
  sourceEncGenTSheet = windows_.back().get();
  prefs.sourceEncGenTWin = sourceEncGenTSheet;
  prefs.sourceEncodingGenTMenu = keep(f.makePopUpButton(sourceEncGenTSheet, "sourceEncodingGenTMenu"));
  // The sheet's pop-up has no action of its own.
  EmptyPopupButton::awakeFromNib(*prefs.sourceEncodingGenTMenu);
  prefs.saveSourceEncGenTButton = keep(f.makeButton(sourceEncGenTSheet, "saveSourceEncGenTButton", vlx::localizedString("OK")));
  prefs.saveSourceEncGenTButton->setAction([this] { prefs.saveSourceEncGenT(prefs.saveSourceEncGenTButton); });
}

void MainInterface::buildWelcomePanel(vlx::WidgetFactory& f) {
  windows_.push_back(f.makeWindow("welcomeWin", vlx::localizedString("Welcome to Vellix Converter")));
  welcomeWindow = windows_.back().get();
  prefs.welcomeWin = welcomeWindow;
  // The factory name and the outlet name differ here. This pop-up is fetched as
  // sourceEncodingGenTWelcomeMenu, but it is filled with the language groups and bound to
  // setLangGroup, like langGroupMenu.
  welcomeLangGroupMenu = keep(f.makePopUpButton(welcomeWindow, "sourceEncodingGenTWelcomeMenu"));
  if (welcomeLangGroupMenu->numberOfItems() == 0) addLanguageGroupItems(welcomeLangGroupMenu->menu());
  prefs.sourceEncodingGenTWelcomeMenu = welcomeLangGroupMenu;
  welcomeLangGroupMenu->setAction([this] { prefs.setLangGroup(welcomeLangGroupMenu); });
  prefs.chooseSourceEncGenTWelcomeButton = keep(f.makeButton(welcomeWindow, "chooseSourceEncGenTWelcomeButton", vlx::localizedString("Choose…")));
  prefs.chooseSourceEncGenTWelcomeButton->setAction(
      [this] { prefs.chooseSourceEncGenT(prefs.chooseSourceEncGenTWelcomeButton); });
  welcomeCloseButton = keep(f.makeButton(welcomeWindow, "welcomeCloseButton", vlx::localizedString("Start")));
  welcomeCloseButton->setAction([this] { prefs.stopWelcomePanel(welcomeCloseButton); });
}
