/*
 * Adds rows to Qt's file system listing for names whose bytes are not UTF-8, and gives each its
 * path in bytes. Each folder a view opens is read once with readdir into a Folder kept under its
 * path bytes; its entries follow the source's own rows, and their indexes carry the Folder as
 * internal pointer. Every override first asks folder_of whether an index is one of these added
 * rows, answers it from the entry, and passes any other index on to QIdentityProxyModel. refresh
 * reads the listed folders again, and a reset forgets them.
 */
#include "platform/qt/file_names_qt.h"

#include "platform/qt/qt_text.h"

#include <QAbstractFileIconProvider>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

FileNamesModel::FileNamesModel(bool drawers, QObject* parent)
    : QIdentityProxyModel(parent), drawers_(drawers) {
    // A reset of Qt's listing forgets every folder read: each is read again
    // when it is shown.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { folders_.clear(); });
}

QFileSystemModel* FileNamesModel::files() const {
    return qobject_cast<QFileSystemModel*>(sourceModel());
}

bool FileNamesModel::matches(const QString& shown) const {
    const QFileSystemModel* model = files();
    // A drawer requester adds only drawers, so no filter applies; with no filters, or filters
    // disabled, every name passes. Patterns are wildcards matched ignoring case, and one match is
    // enough.
    if (drawers_ || !model || model->nameFilterDisables()) return true;
    const QStringList patterns = model->nameFilters();
    if (patterns.isEmpty()) return true;
    return std::any_of(patterns.begin(), patterns.end(), [&shown](const QString& p) {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                  QRegularExpression::CaseInsensitiveOption)
            .match(shown)
            .hasMatch();
    });
}

// A folder that cannot be opened gives no entries; the list is sorted by shown name ignoring case,
// whatever order readdir gives.
std::vector<FileNamesModel::Entry> FileNamesModel::read(const std::string& host) const {
    std::vector<Entry> out;
    DIR* dir = opendir(host.c_str());
    if (!dir) return out;
    while (const dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        // Hidden names stay hidden, as in Qt's listing; a name in UTF-8 is
        // Qt's own row.
        if (name.empty() || name[0] == '.') continue;
        const std::string utf8 = text_as_utf8(name.c_str(), name.size());
        // A lone 0xE9 byte reads as C3 A9, so that name differs and is kept; an ASCII name equals
        // itself and is left to Qt.
        if (utf8 == name) continue;
        struct stat st;
        // A link whose target cannot be stat'ed is taken as the link itself; a name neither call
        // can stat is skipped.
        if (fstatat(dirfd(dir), name.c_str(), &st, 0) != 0 &&
            fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        Entry e;
        e.bytes = name;
        e.shown = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        e.drawer = S_ISDIR(st.st_mode);
        // A file requester lists every drawer too, as Qt's listing does.
        if (!e.drawer && (drawers_ || !matches(e.shown))) continue;
        e.size = static_cast<qint64>(st.st_size);
        e.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
        out.push_back(std::move(e));
    }
    closedir(dir);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return QString::compare(a.shown, b.shown, Qt::CaseInsensitive) < 0;
    });
    return out;
}

// The added rows sit right after the folder's own rows: with 5 own rows and 2 entries, rows 5 and
// 6 are removed, then the fresh entries go in from row 5. Begin and end calls wrap each change so
// views keep their indexes right.
void FileNamesModel::refresh() {
    for (auto& [host, folder] : folders_) {
        if (!folder->source.isValid()) continue;
        const QModelIndex parent = mapFromSource(folder->source);
        const int own = sourceModel()->rowCount(folder->source);
        if (!folder->entries.empty()) {
            beginRemoveRows(parent, own, own + static_cast<int>(folder->entries.size()) - 1);
            folder->entries.clear();
            endRemoveRows();
        }
        std::vector<Entry> fresh = read(host);
        if (fresh.empty()) continue;
        beginInsertRows(parent, own, own + static_cast<int>(fresh.size()) - 1);
        folder->entries = std::move(fresh);
        endInsertRows();
    }
}

const FileNamesModel::Folder* FileNamesModel::folder_of(const QModelIndex& index) const {
    // An added row's index carries its Folder as internal pointer; only a pointer to a held folder
    // counts, searched folder by folder.
    if (!index.isValid() || index.model() != this) return nullptr;
    for (const auto& [host, folder] : folders_)
        if (index.internalPointer() == folder.get()) return folder.get();
    return nullptr;
}

// Reads a folder on first use and keeps it until a reset; a later call only updates its source
// index. An added row, a non-drawer or an index with no source has no folder.
FileNamesModel::Folder* FileNamesModel::listed(const QModelIndex& parent) const {
    if (folder_of(parent)) return nullptr;
    const QModelIndex source = QIdentityProxyModel::mapToSource(parent);
    const QFileSystemModel* model = files();
    if (!model || !source.isValid() || !model->isDir(source)) return nullptr;
    // Keyed by the path as local file name bytes, which read and host_path use too.
    const std::string host = QFile::encodeName(model->filePath(source)).toStdString();
    auto& folder = folders_[host];
    if (!folder) {
        folder = std::make_unique<Folder>();
        folder->host = host;
        folder->entries = read(host);
    }
    folder->source = source;
    return folder.get();
}

const FileNamesModel::Entry* FileNamesModel::entry(const QModelIndex& index) const {
    const Folder* folder = folder_of(index);
    if (!folder || !folder->source.isValid()) return nullptr;
    // With 5 own rows, row 6 is entry 1.
    const int k = index.row() - sourceModel()->rowCount(folder->source);
    if (k < 0 || k >= static_cast<int>(folder->entries.size())) return nullptr;
    return &folder->entries[static_cast<std::size_t>(k)];
}

std::string FileNamesModel::host_path(const QModelIndex& index) const {
    const Entry* e = entry(index);
    if (!e) return std::string();
    std::string path = folder_of(index)->host;
    // With host /games and bytes ab, the path is /games/ab; the root / gives /ab.
    if (path.empty() || path.back() != '/') path += '/';
    return path + e->bytes;
}

// Only folders already listed are searched, by exact shown name; the first match wins.
const FileNamesModel::Entry* FileNamesModel::find(const std::string& folder,
                                                  const QString& shown) const {
    auto it = folders_.find(folder);
    if (it == folders_.end()) return nullptr;
    for (const Entry& e : it->second->entries)
        if (e.shown == shown) return &e;
    return nullptr;
}

int FileNamesModel::rowCount(const QModelIndex& parent) const {
    if (folder_of(parent)) return 0;
    const Folder* folder = listed(parent);
    // With 5 own rows and 2 entries, 7 rows.
    return QIdentityProxyModel::rowCount(parent) +
           (folder ? static_cast<int>(folder->entries.size()) : 0);
}

QModelIndex FileNamesModel::index(int row, int column, const QModelIndex& parent) const {
    // Added rows have no children, so no index exists under one.
    if (folder_of(parent) || row < 0 || column < 0 || column >= columnCount(parent)) return {};
    const int own = QIdentityProxyModel::rowCount(parent);
    if (row < own) return QIdentityProxyModel::index(row, column, parent);
    Folder* folder = listed(parent);
    if (!folder || row - own >= static_cast<int>(folder->entries.size())) return {};
    // The row stays the proxy row; entry() subtracts the own rows again.
    return createIndex(row, column, folder);
}

QModelIndex FileNamesModel::parent(const QModelIndex& child) const {
    // An added row's parent is its folder's row, mapped from the source.
    if (const Folder* folder = folder_of(child)) return mapFromSource(folder->source);
    return QIdentityProxyModel::parent(child);
}

QModelIndex FileNamesModel::sibling(int row, int column, const QModelIndex& idx) const {
    // Goes through index and parent so siblings of an added row are found too.
    return idx.isValid() ? index(row, column, parent(idx)) : QModelIndex();
}

QModelIndex FileNamesModel::mapToSource(const QModelIndex& proxy) const {
    if (folder_of(proxy)) return {};
    return QIdentityProxyModel::mapToSource(proxy);
}

QVariant FileNamesModel::data(const QModelIndex& index, int role) const {
    const Entry* e = entry(index);
    // entry() is null for any index not ours, so folder_of decides which model answers.
    if (!folder_of(index)) return QIdentityProxyModel::data(index, role);
    if (!e) return {};
    const QFileSystemModel* model = files();
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole || role == Qt::EditRole ||
            role == QFileSystemModel::FileNameRole)
            return e->shown;
        if (role == QFileSystemModel::FilePathRole)
            return model->filePath(folder_of(index)->source) + u'/' + e->shown;
        if (role == Qt::DecorationRole && model && model->iconProvider())
            return model->iconProvider()->icon(e->drawer ? QAbstractFileIconProvider::Folder
                                                         : QAbstractFileIconProvider::File);
        return {};
    case 1:
        if (role == Qt::DisplayRole)
            return e->drawer ? QString() : QLocale().formattedDataSize(e->size);
        if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignTrailing | Qt::AlignVCenter);
        return {};
    case 2: // the kind as Qt's listing names it: a drawer as the folder it is in
        if (role != Qt::DisplayRole || !model || !model->iconProvider()) return {};
        if (e->drawer)
            return model->iconProvider()->type(model->fileInfo(folder_of(index)->source));
        // The kind comes from the name's extension alone; the file is not read.
        return QMimeDatabase().mimeTypeForFile(e->shown, QMimeDatabase::MatchExtension).comment();
    case 3:
        if (role == Qt::DisplayRole) return QLocale().toString(e->modified, QLocale::ShortFormat);
        return {};
    default:
        return {};
    }
}

QMap<int, QVariant> FileNamesModel::itemData(const QModelIndex& index) const {
    // QAbstractItemModel gathers each role through data(), which knows the added rows.
    if (folder_of(index)) return QAbstractItemModel::itemData(index);
    return QIdentityProxyModel::itemData(index);
}

Qt::ItemFlags FileNamesModel::flags(const QModelIndex& index) const {
    if (folder_of(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return QIdentityProxyModel::flags(index);
}

bool FileNamesModel::hasChildren(const QModelIndex& parent) const {
    if (folder_of(parent)) return false;
    return QIdentityProxyModel::hasChildren(parent);
}

bool FileNamesModel::canFetchMore(const QModelIndex& parent) const {
    if (folder_of(parent)) return false;
    return QIdentityProxyModel::canFetchMore(parent);
}
