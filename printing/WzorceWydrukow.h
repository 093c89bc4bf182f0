#pragma once
// The template chooser: the print templates of the program folder ("wzorzec"
// in the name, ".vqx" at the end), each shown filled with its sample data
// (the file's name + ".pola.txt", when asked for), printed, or edited. A
// user's copy ("moj_" or "mój_" + the template's name) takes its template's
// place in the list, as it does when printing.
//
// Editing keeps the file's previous text as "kopia " + its name in its folder
// (an earlier backup of that name is kept, not replaced). Editing a delivered
// template writes the new text to it and to its "moj_" copy; editing a user's
// copy writes to that copy only.
#include "ui/VqxForm.h"

class QCheckBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class TFormPlacement;
class TvqxClickableLabel;
class TvqxHTMListbox;
class TvqxPanel;

class TeWzorceWydrukow : public TVqxForm {
    Q_OBJECT
public:
    explicit TeWzorceWydrukow(QWidget *parent = nullptr);
    ~TeWzorceWydrukow() override;

    // The list filled from the program folder, then lbWzorceClick.
    void FillList();
    void lbWzorceClick();
    void bDrukujClick();
    void bEdytujClick();
    // The selected template's full path; empty when none is selected.
    const QString &SelectedPath() const { return m_path; }

    QMenuBar *MainMenu1;
    TvqxHTMListbox *lbWzorce;
    QLabel *lbPlik;
    TvqxPanel *pPrawy;
    QPlainTextEdit *mTresc;
    QCheckBox *cbPokazOstatnieDane;
    TvqxClickableLabel *bDrukuj, *bEdytuj;
    TFormPlacement *fs;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList SampleFields() const;

    QString m_path;
    bool m_shown = false;
};

// The list of templates in the folder: the template files without those a
// listed user's copy replaces, sorted by path.
QStringList ListedTemplates(const QString &folder);
// Writes the edited text of the template file as described above.
void SaveEditedTemplate(const QString &path, const QString &text);

void RegisterWzorceWydrukow();
