// VLXService: the three conversions Vellix Service offers other programs.
//
//  - convertVellixToString: the database file named on the pasteboard becomes
//    its text, put on the same pasteboard as a string;
//  - convertStringToVellix: the string on the pasteboard becomes a new
//    database, saved where the user chooses in a Save panel;
//  - openAndConvertVellixToString: a database chosen in an Open panel becomes
//    its text on the pasteboard.
//
// Each request reads the converter's settings afresh (ServicePrefs) and makes
// its own guesser and conversion table. A request that fails stores a
// localized error text in *error and changes nothing else; a cancelled panel
// ends a request without an error. Requests run one at a time on the main
// thread; the panels run modally inside them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "encodings/enc_guesser.h"
#include "encodings/lang_groups.h"

#include "toolkit/pasteboard.h"
#include "toolkit/widgets.h"

class VLXService {
 public:
  // What a request works with: the panels, the workspace and the program's
  // hooks; not owned.
  struct Environment {
    vlx::SavePanel* savePanel = nullptr;
    vlx::OpenPanel* openPanel = nullptr;
    vlx::Workspace* workspace = nullptr;
    // Brings the program to the front before a panel, ignoring other programs.
    std::function<void()> activateIgnoringOtherApps;
    // Makes the given object the provider of the program's services.
    std::function<void(VLXService*)> setServicesProvider;
    // Makes the guesser of a request; EncGuesser::initWithLangGroup when
    // unset. A guesser that cannot be made fails a request that must guess.
    std::function<std::unique_ptr<EncGuesser>(VLXLangGroup, VLXPlatform)> makeGuesser = nullptr;
  };
  explicit VLXService(Environment environment) : environment_(std::move(environment)) {}

  // Registers the object as the program's services provider.
  void applicationDidFinishLaunching();

  void convertVellixToString(vlx::Pasteboard& pboard, const std::string& userData, std::u16string* error);
  void convertStringToVellix(vlx::Pasteboard& pboard, const std::string& userData, std::u16string* error);
  void openAndConvertVellixToString(vlx::Pasteboard& pboard, const std::string& userData,
                                    std::u16string* error);

 private:
  Environment environment_;
};
