#pragma once
// Registers the internet services: downloads, posts to the makers' service,
// the offline mode's stop of a running download, the exchange-rate download
// and its form.
void RegisterNetParts();
