#pragma once
#include <functional>

// The start and the end of the data layer.
//
// The shell starts the data layer once, after the business folders have
// registered their classes and made their kind lists and before the main
// form exists. The order is fixed:
//   1. the stream classes of lists and of generic and dictionary items;
//   2. the 26 dictionary text lists (registered, sorted), and the service
//      through which other folders read a text list's entries;
//   3. the party item class (4021), when it is not registered yet;
//   4. the identity, when none is chosen yet (the shell's identity chooser;
//      not in an installer run or while the identity must not be set up);
//   5. the users list and the contractors list (their files made empty when
//      missing), each with its default entry current;
//   6. the list classes once more (repeating a registration changes nothing).
// The party editor is a service of the contacts folder, which registers it
// (Services().EditDane) at its own start-up.
//
// A data layer that is running is not started again: StartDataLayer then
// does nothing.
void StartDataLayer();
// A start-up step of a business folder: start runs when the data layer
// starts, before its own steps (the folder's classes and kind lists; a kind
// list may run the identity choice through its data path), finish when it
// ends, after its own steps. Folders add theirs in their registration
// function; adding the same pair twice (by the start's target) is not
// checked, so call it once. ClearDataLayerSteps forgets them all.
void AddDataLayerStep(std::function<void()> start, std::function<void()> finish);
void ClearDataLayerSteps();
// Frees the party lists and the text lists (each text list writes its file
// when it changed) and withdraws the text-list service. Saving the data
// lists at the end of the run is the shell's.
void FinishDataLayer();
