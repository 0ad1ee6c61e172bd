#pragma once
// The texts the player reads about files that could not be read or written, made from the core's
// typed problems (file/file_problem.h).

#include <QString>
#include <system_error>
#include <vector>

#include "file/file_problem.h"

namespace tessaric {

// The system's reason, in Chinese ("磁盘空间不足", "没有权限" ...): every error a file step can
// give has its text, any other names its number ("系统错误（错误号 N）").
QString SystemReasonText(std::error_code error);

// Why a file could not be read or written: the system's reason, or the fault ("不是普通文件",
// "写入后读回的内容不符" ...).
QString FileProblemText(const FileProblem& problem);

// What the player is told when a file could not be read: "文件过大，不是游戏存档" for a file too
// large, otherwise "无法读取文件：" + path + "（" + reason + "）".
QString ReadFailureText(const QString& path, const FileProblem& problem);

// The steps beside a write that failed, one after the other: "未能将文件夹同步到磁盘：…；未能删除
// 旧备份 <path>（…）"; empty when none failed.
QString SideProblemsText(const std::vector<SideProblem>& problems);

}  // namespace tessaric
