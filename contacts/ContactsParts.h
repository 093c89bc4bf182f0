#pragma once
// The contacts folder's registration: the party editor (bare records and
// party items), the contractor chooser, the contractors module, the tax-office,
// postal-code and dialling-code databases with their forms, and the services
// the data layer and the shell call.
void RegisterContactsParts();
// Frees the reference lists of the contacts folder (tax offices, postal codes,
// dialling codes): the end of the program, between tests.
void FreeContactsLists();
