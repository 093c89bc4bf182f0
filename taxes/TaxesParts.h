#pragma once
// The taxes folder's registration: the income and expense book's classes and
// its list of kind 51, and the bookkeeping dialogs of the new-document
// entries.
void RegisterTaxesParts();
