#pragma once
// The number panel: the sequence number between the texts of a numbering
// scheme, checked against the documents of a list; the first free number is
// offered when the entered one is taken; stored back as the scheme's counter.
#include "ui/VqxForm.h"

class QString;
class tVqxList;
class TvqxClickableLabel;
class TvqxNumberEdit;
struct TNumerFaktury;

class TePanelNumer : public TVqxForm {
    Q_OBJECT
public:
    explicit TePanelNumer(QWidget *parent = nullptr);

    void SetScheme(TNumerFaktury *scheme, tVqxList *owner);
    // The composed number; empty while the box holds no number the scheme
    // takes.
    QString Number() const;
    // The number entered; a text that is no number, or a number the scheme
    // cannot count (beyond kLastSchemeNumber), stops with the field and the
    // range named.
    int CheckedNumber() const;
    void eNumerChange();
    // Raises "Dokument o tym numerze już istnieje!" when the number is taken
    // and no free one is accepted.
    void Sprawdz();
    bool UstawPierwszyWolnyNumer();
    void lbNumerClick();
    void Commit();

    TvqxNumberEdit *eNumer;
    TvqxClickableLabel *lbNumer;

private:
    TNumerFaktury *m_scheme = nullptr;
    tVqxList *m_owner = nullptr;
};

TePanelNumer *PanelNumerCreate(QWidget *host, TNumerFaktury *scheme, tVqxList *owner);
void PanelNumerSetScheme(TNumerFaktury *scheme, tVqxList *owner);
void PanelNumerSprawdz();
// The composed number; refused as CheckedNumber refuses the number entered.
void PanelNumerGetNumer(QString &text);
// The scheme's last number := the number entered; the options saved.
void PanelNumerCommit();
