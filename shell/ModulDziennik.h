#pragma once
// The journal module: the activity journal files ("Dziennik-<year>-<month>.log"
// in the program folder, ErrorLog.h) entry by entry, the newest month first.
// The files are found whatever the letter case of their names.
#include "ui/VqxForm.h"

#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class TVqxGrid;

// The journal files of the folder (matching "dziennik*.log" ignoring case),
// their names without folder, the newest month first.
QStringList FindJournalFiles(const QString &folder);

// Cells 1..11 of an entry's grid row: the section name, "Typ" without a
// leading "td", "User", "Klient", "Numer", "Kwota", "Data", "Tytuł", "App",
// "Comp", "Login"; of "User", "Klient" and "Tytuł" only the text before the
// first '|'.
QStringList JournalRowCells(const QString &file, const QString &section);

// The details of an entry, label|value lines (see the module).
QString JournalDetailsText(const QString &file, const QString &section);

class TeModulDziennik : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulDziennik(QWidget *parent = nullptr);

    void Refresh();
    // Loads the file chosen in lbPliki.
    void LoadFile();
    void sgClick();
    void bDrukujClick();

    QStringList Files() const;
    int CurrentFileIndex() const;
    void ChooseFile(int index);
    QString FileText() const;
    QString DetailsText() const;
    TVqxGrid *Grid() const { return sg; }
    // The section of each grid body row.
    const QStringList &Sections() const { return m_sections; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *lbPliki = nullptr;
    QLabel *lbDir = nullptr;
    QLabel *lbPlik = nullptr;
    TVqxGrid *sg = nullptr;
    QPlainTextEdit *mSzczegoly = nullptr;
    QString m_file;
    QStringList m_sections;
};

// Registers the module form (module 211).
void RegisterJournalModule();
