#pragma once
// The process-wide logger. Mode 0 formats and discards; mode 1 appends to "errorlog.txt" in the
// start directory; mode 2 hands each line to the platform's debugger output.
#include <mutex>
#include <string>

class CErrorLog {
  public:
    static constexpr int kDiscard = 0;
    static constexpr int kFile = 1;
    static constexpr int kDebugOutput = 2;

    CErrorLog() = default;
    virtual ~CErrorLog() = default;

    virtual void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void LogNumber(int value);
    virtual void Write(const char* message);
    virtual void SetMode(int mode);
    virtual std::string GetLastMessage();

    // Where mode 1 writes: the start directory's "errorlog.txt".
    void SetDirectory(const std::string& directory);

  private:
    std::mutex mutex_;  // also called from sound timer threads
    int mode_ = kDiscard;
    std::string lastMessage_;
    std::string fileName_ = "errorlog.txt";
    std::string directory_;
};

// The one logger of the process.
CErrorLog& ErrorLog();
