#pragma once
// The import of payees from a dBase table into the users or contractors
// list, so that transfers can be addressed to them: the table (read by the
// shell's dBase reader), which field holds which datum, a preview of the
// records and the import (the shell's party import).
#include "ui/VqxForm.h"
#include "contacts/ImportUzytkownikowzDbf.h"

class QCheckBox;
class QRadioButton;
class TNotebook;
class TVqxGrid;
class TvqxDalejWsteczButton;
class TvqxFilenameEdit;
class TvqxLuCombo;
class TvqxTabSetFlat;

// The preview's columns after the number (column 0).
enum TPayeeColumn {
    pcImie = 1, pcNazwisko, pcFirma, pcAdres, pcKod, pcMiasto, pcNIP, pcTelefon, pcFaks, pcKonto, pcColumnCount
};

// A preview row as the party import's row (its column order).
QStringList PayeeRowToImportRow(const QStringList &row);

class TeImportPrzelewowzDbf : public TeDbfImportWizard {
    Q_OBJECT
public:
    explicit TeImportPrzelewowzDbf(QWidget *parent = nullptr);

    TvqxLuCombo *cbImie = nullptr, *cbNazwisko = nullptr, *cbFirma = nullptr, *cbAdres = nullptr, *cbKod = nullptr,
                *cbMiasto = nullptr, *cbTelefon = nullptr, *cbFaks = nullptr, *cbNIP = nullptr, *cbKonto = nullptr;
    TvqxDalejWsteczButton *bWstecz = nullptr, *bDalej = nullptr;

protected:
    // The choosers in the order of the preview's columns.
    QList<TvqxLuCombo *> Combos() const override;
    QString FieldFragments() const override;
    std::function<QStringList(const QStringList &)> ImportRow() const override { return PayeeRowToImportRow; }
};

// The wizard; true when payees were imported.
bool ShowImportPrzelewowzDbf();
