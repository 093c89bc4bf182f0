#pragma once
// Registers the parts of the taxes folder: its forms, new-document entries
// and services. Start-up calls it once.
void RegisterTaxesParts();
