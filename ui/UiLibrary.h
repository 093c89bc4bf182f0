#pragma once
// The program's own controls and dialogs on Qt widgets.
