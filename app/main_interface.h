// The converter's interface put together from one front end's widgets: the
// information panel, the conversion window, the encoding question, the
// preferences window with its sheet and the welcome panel, with the
// controllers' outlets and actions connected, as an interface file would.
// The fixed items of the pop-ups (the formats, the language groups, the
// guess and Zentra items with tag 0) and the encoding question's message
// format come from the front end's interface files where it has them; a
// pop-up or field that arrives empty gets the built-in ones.
#pragma once

#include <memory>
#include <vector>

#include "app/converter.h"
#include "app/dialogs.h"
#include "app/info_panel.h"
#include "prefs/prefs.h"
#include "toolkit/widgets.h"

class MainInterface {
 public:
  // `prefs` must have run init(); the interface keeps references to the
  // services and the preference store.
  MainInterface(vlx::WidgetFactory& factory, Converter::Environment environment, Prefs& prefs);
  MainInterface(const MainInterface&) = delete;
  MainInterface& operator=(const MainInterface&) = delete;

  Prefs& prefs;
  Dialogs dialogs;
  InfoPanel infoPanel;
  Converter converter;

  vlx::Window* infoWindow = nullptr;
  vlx::Window* convertWindow = nullptr;
  vlx::Window* askEncWindow = nullptr;
  vlx::Window* prefsWindow = nullptr;
  vlx::Window* sourceEncGenTSheet = nullptr;
  vlx::Window* welcomeWindow = nullptr;
  vlx::PopUpControl* welcomeLangGroupMenu = nullptr;
  vlx::Button* askEncGoButton = nullptr;
  vlx::Button* askEncStopButton = nullptr;
  vlx::Button* convertButton = nullptr;
  vlx::Button* welcomeCloseButton = nullptr;

 private:
  template <class T>
  T* keep(std::unique_ptr<T> widget);
  void buildInfoPanel(vlx::WidgetFactory& f);
  void buildConversionWindow(vlx::WidgetFactory& f);
  void buildEncodingQuestion(vlx::WidgetFactory& f);
  void buildPreferences(vlx::WidgetFactory& f);
  void buildWelcomePanel(vlx::WidgetFactory& f);

  std::vector<std::unique_ptr<vlx::Window>> windows_;
  std::vector<std::shared_ptr<void>> controls_;
};

// Item titles and tags of the interface's fixed pop-up items.
void addLanguageGroupItems(vlx::Menu& menu);
void addTargetFormatItems(vlx::Menu& menu);
