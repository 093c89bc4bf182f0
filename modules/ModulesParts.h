#pragma once
// Start-up registration of the further business modules.
void RegisterModulesParts();
