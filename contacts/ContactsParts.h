#pragma once
// The contacts folder's registration: the party editor (bare records and
// party items) and the contractor chooser.
void RegisterContactsParts();
