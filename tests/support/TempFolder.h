#pragma once
// Each test its own temporary program folder.
//
// For its life the object points $MORWEK_HOME at <tmp>/program/, HOME at
// <tmp>/home/, XDG_CONFIG_HOME at <tmp>/config/ (the registry store) and
// XDG_DATA_HOME at <tmp>/data/, starts the settings store afresh and drops
// every cached INI and registry file; the destructor puts everything back.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TTempProgramFolder {
public:
    TTempProgramFolder();
    ~TTempProgramFolder();
    TTempProgramFolder(const TTempProgramFolder &) = delete;
    TTempProgramFolder &operator=(const TTempProgramFolder &) = delete;

    // The temporary root, with a trailing '/'.
    QString Root() const;
    // <root>/program/, the program folder.
    QString Program() const;
    QString Home() const;
    QString Config() const;

    // Writes bytes to a file below the root (folders made as needed); returns its full path.
    QString WriteFile(const QString &relative, const QByteArray &bytes) const;
    // The bytes of a file (empty when missing).
    static QByteArray ReadFile(const QString &path);
    // A checksum of the file's bytes (a file left as it was keeps it).
    static QByteArray FileSum(const QString &path);

private:
    QTemporaryDir m_dir;
    QByteArray m_saved[4];
    bool m_had[4] = {};
};
