#include "game_names_reader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace tessaric {
namespace {

// The chosen game folders, one per save folder.
QString ChosenKey(const QString& savePath) {
    // a key of QSettings may not hold '/' or '\' as text: the folder goes in as hex
    return QStringLiteral("gameFolders/") +
           QString::fromLatin1(QFileInfo(savePath).absolutePath().toUtf8().toHex());
}

}  // namespace

GameNamesReader::GameNamesReader(QObject* parent) : QObject(parent) {}

GameNamesReader::~GameNamesReader() {
    for (QThread* thread : running_) thread->wait();
}

QString GameNamesReader::GameFolderFor(const QString& savePath) {
    QString chosen = QSettings().value(ChosenKey(savePath)).toString();  // not const: moved out
    if (!chosen.isEmpty()) return chosen;
    return FindGameFolder(savePath).value_or(QString());
}

void GameNamesReader::FollowSave(const QString& savePath) {
    const QString folder = GameFolderFor(savePath);
    if (folder == folder_ && (data_ || !running_.empty())) return;
    Read(folder);
}

void GameNamesReader::ChooseFolder(const QString& savePath, const QString& folder) {
    QSettings settings;
    settings.setValue(ChosenKey(savePath), folder);
    settings.sync();
    // only the next run's choice depends on it: the folder is read all the same
    if (settings.status() != QSettings::NoError) {
        qWarning("The game folder could not be remembered in %s",
                 qUtf8Printable(settings.fileName()));
    }
    Read(folder);
}

void GameNamesReader::Read(const QString& folder) {
    folder_ = folder;
    const std::uint64_t read = ++reads_;
    if (folder.isEmpty()) {
        Take(nullptr);
        return;
    }
    auto result = std::make_shared<std::shared_ptr<const GameData>>();
    QThread* thread = QThread::create(
        [folder, result] { *result = std::make_shared<const GameData>(ReadGameData(folder)); });
    // an earlier read still running ends on its own; its names are not taken
    connect(thread, &QThread::finished, this, [this, thread, read, result] {
        std::erase(running_, thread);
        thread->deleteLater();
        if (read == reads_) Take(*result);
    });
    running_.push_back(thread);
    thread->start();
}

void GameNamesReader::Take(std::shared_ptr<const GameData> data) {
    data_ = std::move(data);
    names_ = data_ ? std::shared_ptr<const GameNames>(data_, &data_->names)
                   : std::make_shared<GameNames>();
    emit NamesChanged();
}

void GameNamesReader::WaitForNames() {
    while (!running_.empty()) {
        running_.back()->wait();
        QCoreApplication::sendPostedEvents(this);
    }
}

}  // namespace tessaric
