/*
 * Starts a program suspended inside a new job object, with its output sent to a file, and waits
 * first for the program and then for every other process in the job; when time runs out it ends
 * them all. EnvironmentBlock builds the child's environment from the current one plus the changes,
 * and JobAtWork and WaitForJob poll the job's process list. The output file is read and deleted
 * only after its handle is closed.
 */
#include "QxProcessRun.h"

#include "QxHandle.h"
#include "QxTempFiles.h"

#include <map>

namespace qxtest {

namespace {

// The process's environment with the changes, as CreateProcessW takes it (sorted, as
// Windows keeps it; names compare without regard to case).
std::wstring EnvironmentBlock(const std::vector<std::pair<std::wstring, std::wstring>>& changes) {
    // With this comparison a change to "path" replaces an existing "Path" entry (which keeps its
    // spelling), and the block comes out sorted without regard to case.
    struct NoCase {
        bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
    };
    std::map<std::wstring, std::wstring, NoCase> variables;
    wchar_t* current = GetEnvironmentStringsW();
    for (const wchar_t* entry = current; entry && *entry; entry += wcslen(entry) + 1) {
        std::wstring text = entry;
        size_t equals = text.find(L'=', 1);  // names such as "=C:" start with '='
        if (equals != std::wstring::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    if (current) FreeEnvironmentStringsW(current);
    for (const auto& change : changes) variables[change.first] = change.second;
    std::wstring block;
    for (const auto& variable : variables) block += variable.first + L"=" + variable.second + L'\0';
    // Each entry ends in its own null, and one more null ends the block.
    block += L'\0';
    return block;
}

// Whether a process of the job is still at work. The desktop process that Wine starts the
// first time a program of the prefix needs a window joins the job of that program and lives
// on: it does not count.
bool JobAtWork(HANDLE job) {
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST list;
        ULONG_PTR more[63];
    } ids{};
    // The struct has room for 64 ids, the one in the list plus 63 more; a failed query counts as
    // no work left.
    ids.list.NumberOfAssignedProcesses = 64;
    if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr)) return false;
    for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList; ++i) {
        qx::TKernelHandle process(
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(ids.list.ProcessIdList[i])));
        if (!process) continue;
        DWORD code = 0;
        // A process that cannot be opened or has already exited is passed over.
        if (GetExitCodeProcess(process.Get(), &code) && code != STILL_ACTIVE) continue;
        wchar_t image[MAX_PATH] = L"";
        DWORD length = MAX_PATH;
        if (QueryFullProcessImageNameW(process.Get(), 0, image, &length)) {
            const wchar_t* name = wcsrchr(image, L'\\');
            if (_wcsicmp(name ? name + 1 : image, L"explorer.exe") == 0) continue;
        }
        return true;
    }
    return false;
}

bool WaitForJob(HANDLE job, DWORD timeoutMilliseconds) {
    const DWORD start = GetTickCount();
    while (JobAtWork(job)) {
        // The unsigned subtraction stays right when GetTickCount wraps; the job is polled every
        // 100 ms.
        if (GetTickCount() - start >= timeoutMilliseconds) return false;
        Sleep(100);
    }
    return true;
}

}  // namespace

ProcessRun RunAndWait(const std::wstring& commandLine, const std::wstring& outputFolder, DWORD timeoutMilliseconds,
                      const std::vector<std::pair<std::wstring, std::wstring>>& environment, const std::wstring& folder,
                      const UserActions& user) {
    ProcessRun run;
    const std::wstring outputPath = outputFolder + L"\\process-output.txt";
    {
        // The file handle is inheritable, and CreateProcessW is passed TRUE, so the child can
        // write its standard output and error to it.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        qx::TKernelHandle output(CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             &inherit, CREATE_ALWAYS, 0, nullptr));
        qx::TKernelHandle job(CreateJobObjectW(nullptr, nullptr));

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = output.Get();
        startup.hStdError = output.Get();
        // CreateProcessW may write into the command line, so it gets a modifiable copy.
        std::wstring command = commandLine;
        std::wstring block = EnvironmentBlock(environment);
        PROCESS_INFORMATION process{};
        run.started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE,
                                     CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, &block[0],
                                     folder.empty() ? nullptr : folder.c_str(), &startup, &process) != FALSE;
        if (!run.started) return run;
        qx::TKernelHandle started(process.hProcess);
        qx::TKernelHandle thread(process.hThread);
        // The process starts suspended so that it joins the job before it can start any child; if
        // it cannot join, only the program itself is waited for.
        const bool inJob = AssignProcessToJobObject(job.Get(), started.Get()) != FALSE;
        ResumeThread(thread.Get());
        if (user) user(started.Get());
        run.finished = WaitForSingleObject(started.Get(), timeoutMilliseconds) == WAIT_OBJECT_0;
        // The job wait gets a fresh timeout, so a run can take up to twice timeoutMilliseconds
        // before it is ended, and a forced end leaves exit code 99.
        if (run.finished && inJob) run.finished = WaitForJob(job.Get(), timeoutMilliseconds);
        if (!run.finished) {
            if (inJob) TerminateJobObject(job.Get(), 99);
            TerminateProcess(started.Get(), 99);
        }
        GetExitCodeProcess(started.Get(), &run.exitCode);
    }
    // The inner scope has closed the output handle, so everything written is in the file when it
    // is read.
    run.output = ReadBytes(outputPath);
    DeleteFileW(outputPath.c_str());
    return run;
}

}  // namespace qxtest
