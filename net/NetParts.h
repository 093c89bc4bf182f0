#pragma once
// The public header of the net folder: its registration, and what other
// folders call of it (TNetServices).
#include "data/Services.h"

// Registers the internet services: downloads, posts to the makers' service,
// the offline mode's stop of a running download, the exchange-rate download
// and its form.
void RegisterNetParts();

// The entry points of the net folder that other folders call: a download
// and its report to the makers' service.
// Each is a slot (data/Services.h) that this folder registers at start-up
// and tests may replace with a fake; ResetServices() empties them.
struct TNetServices {
    // Downloads the address into the local file (messages shown, no stamp
    // written); true on success.
    TService<bool(const QString &localFile, const QString &url)> DownloadFile{u"pobieranie plików"};

    // Tells the makers' web service that the file was fetched (a form post
    // with the file's name, the product code and the installation
    // identifier); callers send it only when registered and use no result.
    TService<void(const QString &fileName)> ReportDownloadToMaker{u"powiadamianie serwisu VQX"};
};

// The slots in force.
TNetServices &NetServices();
