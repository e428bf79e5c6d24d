// The file requester's listing of names Qt cannot name. Qt reads a folder's
// names as UTF-8 and leaves out every name that is none (one written in
// Latin-1), although the program loads such files and shows their names
// everywhere else. This model shows the requester's own listing and, after
// the rows of each folder, the drawers and files (for a drawer requester, the
// drawers alone) of that folder that Qt left out, each shown as the program
// shows a name (as qt_text and the game list read it) and kept with its own
// bytes. Qt cannot enter such a drawer: its requester says so (NamesDialog).
#pragma once

#include <QDateTime>
#include <QIdentityProxyModel>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QFileSystemModel;

class FileNamesModel : public QIdentityProxyModel {
  public:
    struct Entry {
        std::string bytes; // the name as the folder holds it
        QString shown;
        bool drawer = false;
        qint64 size = 0;
        QDateTime modified;
    };
    // `drawers`: list the drawers left out, else the files and drawers.
    explicit FileNamesModel(bool drawers, QObject* parent = nullptr);

    // Reads the folders shown again, after a change of the file type: a file
    // is listed when its name matches a pattern of Qt's listing ("*.cor"), in
    // any letter case as Qt matches it.
    void refresh();
    // The entry a row added here stands for, nullptr for one of Qt's rows.
    const Entry* entry(const QModelIndex& index) const;
    // The host path of one of the added rows.
    std::string host_path(const QModelIndex& index) const;
    // The entry of host folder `folder` (its bytes) shown as `shown`, nullptr
    // when no name left out of Qt's listing reads so.
    const Entry* find(const std::string& folder, const QString& shown) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;

  private:
    // The names a folder holds that Qt leaves out, read once when the folder
    // is first shown (and again when the file type changes).
    struct Folder {
        QPersistentModelIndex source; // the folder in Qt's listing
        std::string host;             // its path's bytes
        std::vector<Entry> entries;
    };
    QFileSystemModel* files() const;
    const Folder* folder_of(const QModelIndex& index) const; // an added row's folder
    Folder* listed(const QModelIndex& parent) const;         // the folder `parent` shows
    std::vector<Entry> read(const std::string& host) const;
    bool matches(const QString& shown) const;

    bool drawers_;
    mutable std::map<std::string, std::unique_ptr<Folder>> folders_;
};
