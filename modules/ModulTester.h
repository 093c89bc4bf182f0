#pragma once
// The number tester: checks one identifier at a time while it is typed (NIP,
// PESEL, REGON, bank account, postal code, payment card, EAN-13, vehicle
// plate, ISBN-10, health-insurance number) and shows a verdict with a glyph
// and a comment, which can be copied to the clipboard as plain text.
#include "ui/VqxForm.h"

#include <QString>

class QLineEdit;
class TNotebook;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxNotebookTreeView;
class TvqxTabSetFlat;

// The verdict on one number of one kind (0 NIP … 9 insurance number).
struct TTesterResult {
    bool Valid = false;
    QString Verdict;       // plain text
    QString CommentMarkup; // cell markup
};
TTesterResult TestNumber(int kind, const QString &number);
// The NFZ branch named by the first three characters of an insurance number.
QString NfzBranchName(const QString &number);

class TeModulTester : public TVqxForm {
    Q_OBJECT
public:
    static constexpr int KindCount = 10;

    explicit TeModulTester(QWidget *parent = nullptr);

    // Tests the current tab's number and shows the verdict and the comment.
    void eNumerChange();
    // The verdict, CR LF, the comment as plain text, CR LF, the number.
    void SkopiujdoSchowka1Click();
    // The edit of a tab.
    QLineEdit *Edit(int kind) const { return m_edits[kind]; }

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TvqxNotebookTreeView *tv;
    QLineEdit *eNumerNIP, *eNumerPESEL, *eNumerREGON, *eNumerKonto, *eNumerKoduPocztowego, *eNumerKarta, *eNumerEAN,
        *eNumerTablice, *eNumerISBN, *eNumerUbezpieczenia;
    TvqxClickableLabel *lbWynik, *lbKomentarz;
    TvqxColorButton *bSchowek;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edits[KindCount] = {};
    QString m_number;
    TTesterResult m_result;
};

void RegisterTesterModule();
