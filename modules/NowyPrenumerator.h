#pragma once
// The subscriber's dialog: the party (the party panel at the left, kind 7),
// remarks, the last issue sent and its date, the issue the subscription runs
// to, active.
#include "ui/VqxForm.h"

class QCheckBox;
class QPlainTextEdit;
class QSpinBox;
class TPrenumerator;
class TePanelKontrahent;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxPanel;

class TeNowyPrenumerator : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowyPrenumerator(TPrenumerator *subscriber, QWidget *parent = nullptr);

    void bOKClick();

    TvqxPanel *pLewy;
    TePanelKontrahent *panel = nullptr;
    QPlainTextEdit *mUwagi;
    QSpinBox *eOstatniNumer, *eDoNumeru;
    TvqxDateEdit *eOstatniaData;
    QCheckBox *cbAktywna;
    TvqxColorButton *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TPrenumerator *m_subscriber;
    bool m_shown = false;
};

// Shows the dialog modally on the subscriber; true on OK.
bool EditSubscriber(TPrenumerator *subscriber);
