#pragma once
// Registers the printing services at start-up: the engine's printer dialog
// and preview, the print services of the data layer and the grid service
// (Services().PrintMarkup, PrintGridTable), the shell's printer set-up and
// the start page's printout to a file, and the reports module (228).
void RegisterPrintingParts();
