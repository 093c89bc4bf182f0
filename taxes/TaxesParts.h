#pragma once
// The taxes folder's registration: the income and expense book's classes and
// its list of kind 51.
void RegisterTaxesParts();
