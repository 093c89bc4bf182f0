#pragma once
// The cash entries and transfers in the start page's digest and in a
// party's dossier: the digest's sources of cash entries (every desk that is
// not closed) and of transfers (the transfers list), its describer for both
// (anything else goes on to the describer registered before), and the cash
// entries the dossier searches.
class tVqxObject;
struct TDigestEntry;

// What the digest shows of a cash entry or a transfer; false for any other
// object (entry untouched).
bool DescribeCashOrTransfer(const tVqxObject *object, TDigestEntry &entry);

// Registers the digest's sources and describer, and the dossier's cash
// entries; called once at start-up, after the documents' describer.
void RegisterKasaDigest();
