#pragma once
// Program updates from the makers' update host.
//
// An update is a set of cabinet archives; none of them is ever run. Each is
// fetched over HTTPS and used only after its check: the makers' manifest
// ("/pub/morwek_manifest.txt") must carry their Ed25519 signature
// ("/pub/morwek_manifest.sig") and the archive the size and SHA-256 it lists
// (net/UpdateManifest.h). A file failing its check is deleted and nothing
// changes.
//
// The fast update fetches the program archive "/pub/sfx/morwek_sfx.cab"
// (the executable "morwek" and the program's files) and the component
// archives whose server stamps changed, unpacks them into a staging folder
// and moves their files into the program folder, each replaced file keeping
// its "Kopia " copy; then the program closes normally and starts again with
// "/olej", "/aktualizacja". The executable is replaced only when it lies in the
// program folder and may be written; otherwise only the data archives apply
// and the makers' download page opens. The full update fetches the whole
// installation medium "/pub/morwek_instalacja.cab" and installs it over the
// program with the installer's copy routine, then restarts the same way.
#include "app/StartPageServices.h"

#include <QString>

// The stamp file of the program archive, in the program folder: the server
// stamp of the last archive fetched, or of an update the user declined.
inline constexpr char16_t ProgramArchiveStampName[] = u"morwek_sfx.cab.stamp";

// Program folder + "morwek_instalacja.cab".
QString InstallerPackageName();

// The full update from the Help menu (interactive: failures of the download
// offer the makers' pages).
void FullProgramUpdate(bool interactive);
// The fast update; nothing offline.
void FastUpdate();
// The makers' separate updater is not part of this program: the fast update.
void FastUpdateChoice();
// Whether a newer program archive exists (false offline). Records today as
// the last check only when nothing newer was found.
bool CheckFastUpdateAvailable();
// The information panel's check: the offer with the archive's size and date.
TUpdateOffer CheckForUpdateOffer();
// The day of the last update check (executable settings, section "-"); 0 when none.
int LastUpdateCheckDay();

// Fills the shell's update slots.
void RegisterProgramUpdate();
