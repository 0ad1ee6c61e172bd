#pragma once
// The saves opened last, newest first, kept in the settings for the next run.

#include <QStringList>

namespace tessaric {

class RecentSaves {
  public:
    static constexpr int kKept = 10;

    QStringList paths() const;
    // The save becomes the newest; the oldest beyond the tenth is forgotten.
    void Add(const QString& path);
    void Remove(const QString& path);
    void Clear();

  private:
    static void Store(const QStringList& paths);
};

}  // namespace tessaric
