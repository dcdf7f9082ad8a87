/*
 * Formats each message into at most 511 bytes and records it as the last message. Depending on the
 * mode, it then passes the message to debug output or appends it with date and time to the log
 * file; mode 0 keeps only the last message. Every access to the mode, directory and last message
 * takes the same mutex.
 */
#include "base/ErrorLog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "platform/Files.h"
#include "platform/System.h"

CErrorLog& ErrorLog() {
    static CErrorLog log;
    return log;
}

void CErrorLog::Log(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Write(buffer);
}

void CErrorLog::LogNumber(int value) {
    Log("%d", value);
}

void CErrorLog::Write(const char* message) {
    std::lock_guard lock(mutex_);
    lastMessage_ = message;
    if (mode_ == kDebugOutput) {
        platform::Sys().DebugOutput(message);
        return;
    }
    if (mode_ != kFile) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    char time[16];
    std::strftime(date, sizeof date, "%m/%d/%y", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    // The file is opened and closed for each line; when it cannot be opened, the line is dropped
    // without notice.
    if (std::FILE* file = std::fopen(platform::NativePath(directory_ + fileName_).c_str(), "a")) {
        std::fprintf(file, "%s %s : %s\n", date, time, message);
        std::fclose(file);
    }
}

void CErrorLog::SetMode(int mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

std::string CErrorLog::GetLastMessage() {
    std::lock_guard lock(mutex_);
    return lastMessage_;
}

void CErrorLog::SetDirectory(const std::string& directory) {
    std::lock_guard lock(mutex_);
    directory_ = directory;
}
