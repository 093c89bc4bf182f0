#pragma once
// The documents folder's registration: its stream classes, and its start-up
// step of the data layer (the document and goods lists, made before the data
// layer's own steps and freed when it ends).
void RegisterDocumentsParts();
