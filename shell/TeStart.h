#pragma once
// The start page: the form of tab 0 of the main window. Its left panel will
// hold the new-document tree, the middle the quick-action toolbar and the
// information panel, the bottom the recent-documents digest; for now the
// three panels stand empty.
#include "ui/VqxForm.h"

class TvqxPanel;

class TeStart : public TVqxForm {
    Q_OBJECT
public:
    explicit TeStart(QWidget *parent = nullptr);

    TvqxPanel *pLewy;
    TvqxPanel *pSrodek;
    TvqxPanel *pInplaceBottom;
};
