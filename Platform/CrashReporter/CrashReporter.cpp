/*
 * Catches fatal signals and uncaught C++ exceptions and leaves a packed report in a file that can
 * be loaded later. Enabling does what a signal handler must not: it allocates storage, gathers
 * texts, opens the file and starts a helper thread. On a crash the handler fills the prepared
 * messages in place, packs them into a fixed buffer, writes the file and wakes the helper through
 * a pipe, so the callback runs on an ordinary thread. The terminate handler stores the exception's
 * texts and aborts, which leads into the same handler. The state is global, so one reporter serves
 * the process.
 */
#include "CrashReporter.h"

#include "CrashReport.h"
#include "CrashReportFormat.pb-c.h"
#include "NSBundle.h"
#include "NSException.h"
#include "NSProcessInfo.h"
#include "NSUUID.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <elf.h>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <link.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <time.h>
#include <typeinfo>
#include <unistd.h>

#define UNW_LOCAL_ONLY
#include <libunwind.h>

namespace {

// The same list installs the handlers, fills their signal mask and resets them, so a signal added
// here is covered in all three places. signalName needs a case for it too.
constexpr int kFatalSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP };
// These limits size the fixed arrays in Storage. What exceeds them during a crash is dropped or
// cut, because the handler cannot allocate more.
constexpr size_t kMaxFrames = 256;
constexpr size_t kMaxRegisters = 40;
constexpr size_t kMaxImages = 1024;
constexpr size_t kPathBytes = 512;
constexpr size_t kUUIDBytes = 32;
constexpr size_t kExceptionTextBytes = 2048;
constexpr size_t kBufferBytes = 2 * 1024 * 1024;
constexpr size_t kAltStackBytes = 256 * 1024;

#if defined(__x86_64__)
constexpr uint64_t kCPUType = CrashCPUTypeX86 | CrashCPUArchABI64;
constexpr uint64_t kCPUSubtype = 3;
#elif defined(__aarch64__)
constexpr uint64_t kCPUType = CrashCPUTypeARM | CrashCPUArchABI64;
constexpr uint64_t kCPUSubtype = 0;
#else
// Zero makes recordImage clear has_cpu_type, and parse reads a zero system type as not recorded.
constexpr uint64_t kCPUType = 0;
constexpr uint64_t kCPUSubtype = 0;
#endif

// Everything the handler writes into, made when the reporter is enabled.
struct Storage {
    // The messages point at one another and at the arrays further down. fillKnownTexts makes those
    // links, so a Storage must not be copied or moved afterwards.
    Bvcrash__StoredReport report;
    Bvcrash__StoredReport__System system;
    Bvcrash__StoredReport__Process process;
    Bvcrash__StoredReport__Application application;
    Bvcrash__StoredReport__Signal signal;
    Bvcrash__StoredReport__Exception exception;
    Bvcrash__StoredReport__Thread thread;
    // protobuf-c takes repeated messages as an array of pointers, so each record array has a
    // pointer array beside it. One thread is reported, so a single pointer serves as its array.
    Bvcrash__StoredReport__Thread* threadPointer;
    uint64_t frames[kMaxFrames];
    Bvcrash__StoredReport__Register registers[kMaxRegisters];
    Bvcrash__StoredReport__Register* registerPointers[kMaxRegisters];
    Bvcrash__StoredReport__Image images[kMaxImages];
    Bvcrash__StoredReport__Image* imagePointers[kMaxImages];
    char imagePaths[kMaxImages][kPathBytes];
    uint8_t imageUUIDs[kMaxImages][kUUIDBytes];
    char exceptionName[kExceptionTextBytes];
    char exceptionReason[kExceptionTextBytes];
    // Set by the terminate handler and read inside the signal handler.
    std::atomic<bool> hasException;
    // Texts known at enabling.
    std::string osName, osVersion, osBuild, machine, processName, processPath, parentName, identifier, version, marketingVersion, incident;
    uint8_t buffer[kBufferBytes];
};

// Stays allocated once made. The handler's functions use it without a null check, so it must exist
// before a handler is installed.
Storage* s_storage = nullptr;
int s_reportFd = -1;
// The handler sends one byte through the wake pipe. The helper answers on the done pipe twice:
// once when it has started and once when the callback is over.
int s_wakePipe[2] = { -1, -1 };
int s_donePipe[2] = { -1, -1 };
pthread_t s_helperThread {};
// The signal stack lives as long as the process; kept here so leak checks see it held.
void* s_alternateStack = nullptr;
// Set by the first crash to enter the handler; only a forked child clears it.
std::atomic<bool> s_handling { false };
bool s_enabled = false;
std::atomic<CrashReporter::PostCrashCallback> s_callback { nullptr };
std::atomic<void*> s_callbackContext { nullptr };
// Both point at data the kernel gave the crashing thread's handler. The wake byte orders the
// access: they are written before it is sent and read after it arrives.
const siginfo_t* s_crashInfo = nullptr;
const ucontext_t* s_crashContext = nullptr;
std::terminate_handler s_previousTerminate = nullptr;

// Returns literals, so the handler can store the pointer in the report without copying or
// allocating.
const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    default: return "SIGUNKNOWN";
    }
}

// The numbers overlap between signals: on Linux SEGV_MAPERR, BUS_ADRALN and FPE_INTDIV are all 1,
// so the signal has to be matched first. The codes for signals sent by a process or thread hold
// for any signal and are tried last; abort arrives as SI_TKILL.
const char* signalCodeName(int signal, int code)
{
    switch (signal) {
    case SIGSEGV:
        if (code == SEGV_MAPERR) return "SEGV_MAPERR";
        if (code == SEGV_ACCERR) return "SEGV_ACCERR";
        break;
    case SIGBUS:
        if (code == BUS_ADRALN) return "BUS_ADRALN";
        if (code == BUS_ADRERR) return "BUS_ADRERR";
        if (code == BUS_OBJERR) return "BUS_OBJERR";
        break;
    case SIGILL:
        if (code == ILL_ILLOPC) return "ILL_ILLOPC";
        if (code == ILL_ILLOPN) return "ILL_ILLOPN";
        if (code == ILL_ILLADR) return "ILL_ILLADR";
        if (code == ILL_ILLTRP) return "ILL_ILLTRP";
        if (code == ILL_PRVOPC) return "ILL_PRVOPC";
        if (code == ILL_PRVREG) return "ILL_PRVREG";
        if (code == ILL_COPROC) return "ILL_COPROC";
        if (code == ILL_BADSTK) return "ILL_BADSTK";
        break;
    case SIGFPE:
        if (code == FPE_INTDIV) return "FPE_INTDIV";
        if (code == FPE_INTOVF) return "FPE_INTOVF";
        if (code == FPE_FLTDIV) return "FPE_FLTDIV";
        if (code == FPE_FLTOVF) return "FPE_FLTOVF";
        if (code == FPE_FLTUND) return "FPE_FLTUND";
        if (code == FPE_FLTRES) return "FPE_FLTRES";
        if (code == FPE_FLTINV) return "FPE_FLTINV";
        if (code == FPE_FLTSUB) return "FPE_FLTSUB";
        break;
    case SIGTRAP:
        if (code == TRAP_BRKPT) return "TRAP_BRKPT";
        if (code == TRAP_TRACE) return "TRAP_TRACE";
        break;
    }
    if (code == SI_USER) return "SI_USER";
    if (code == SI_TKILL) return "SI_TKILL";
    if (code == SI_QUEUE) return "SI_QUEUE";
    return "#0";
}

// Stores at most capacity - 1 characters and a terminator, so capacity must be at least 1. With a
// capacity of 4, "hello" becomes "hel"; null becomes empty text. It allocates nothing, so the
// signal handler can use it.
void copyText(char* target, size_t capacity, const char* text)
{
    size_t i = 0;
    for (; text && text[i] && i + 1 < capacity; ++i)
        target[i] = text[i];
    target[i] = '\0';
}

// Fills the slot at count and returns the next count, so calls chain as n = addRegister(n, ...).
// When the array is full the register is dropped and the count stays. The name is kept by pointer
// and must outlive the report, as a literal does.
size_t addRegister(size_t count, const char* name, uint64_t value)
{
    if (count >= kMaxRegisters)
        return count;
    auto& reg = s_storage->registers[count];
    bvcrash__stored_report__register__init(&reg);
    reg.name = const_cast<char*>(name);
    reg.value = value;
    s_storage->registerPointers[count] = &reg;
    return count + 1;
}

// The report lists registers in the order they are added here. x86-64 yields 21 and arm64 yields
// 34, both within kMaxRegisters; other processors yield none.
size_t recordRegisters(const ucontext_t* context)
{
    size_t n = 0;
#if defined(__x86_64__)
    const greg_t* g = context->uc_mcontext.gregs;
    static const struct {
        const char* name;
        int index;
    } order[] = { { "rax", REG_RAX }, { "rbx", REG_RBX }, { "rcx", REG_RCX }, { "rdx", REG_RDX }, { "rdi", REG_RDI }, { "rsi", REG_RSI }, { "rbp", REG_RBP },
        { "rsp", REG_RSP }, { "r8", REG_R8 }, { "r9", REG_R9 }, { "r10", REG_R10 }, { "r11", REG_R11 }, { "r12", REG_R12 }, { "r13", REG_R13 }, { "r14", REG_R14 },
        { "r15", REG_R15 }, { "rip", REG_RIP }, { "rflags", REG_EFL } };
    for (const auto& reg : order)
        n = addRegister(n, reg.name, static_cast<uint64_t>(g[reg.index]));
    // Linux packs the selectors into one 64-bit slot: cs in bits 0 to 15, gs in 16 to 31 and fs in
    // 32 to 47. A slot of 0x002b000000000033 gives cs 0x33 and zero for fs and gs.
    n = addRegister(n, "cs", static_cast<uint64_t>(g[REG_CSGSFS]) & 0xffff);
    n = addRegister(n, "fs", (static_cast<uint64_t>(g[REG_CSGSFS]) >> 32) & 0xffff);
    n = addRegister(n, "gs", (static_cast<uint64_t>(g[REG_CSGSFS]) >> 16) & 0xffff);
#elif defined(__aarch64__)
    static const char* names[] = { "x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10", "x11", "x12", "x13", "x14", "x15", "x16", "x17", "x18",
        "x19", "x20", "x21", "x22", "x23", "x24", "x25", "x26", "x27", "x28", "fp", "lr" };
    // regs[29] is the frame pointer and regs[30] the link register, which is why the last two
    // names are fp and lr.
    for (int i = 0; i < 31; ++i)
        n = addRegister(n, names[i], context->uc_mcontext.regs[i]);
    n = addRegister(n, "sp", context->uc_mcontext.sp);
    n = addRegister(n, "pc", context->uc_mcontext.pc);
    n = addRegister(n, "cpsr", context->uc_mcontext.pstate);
#else
    (void)context;
#endif
    return n;
}

// dl_iterate_phdr calls this for each loaded object, with data carrying the running count. A
// nonzero result stops the walk, so objects beyond kMaxImages are left out.
int recordImage(struct dl_phdr_info* info, size_t, void* data)
{
    auto* count = static_cast<size_t*>(data);
    if (*count >= kMaxImages)
        return 1;
    // The range starts inverted so that the first PT_LOAD sets both ends. Segments at 0 with
    // 0x1000 bytes and at 0x2000 with 0x500 bytes give low 0 and high 0x2500. If low is still the
    // maximum afterwards, nothing was loadable and the object is skipped.
    uint64_t low = UINT64_MAX, high = 0;
    const uint8_t* buildId = nullptr;
    size_t buildIdLength = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD) {
            low = std::min<uint64_t>(low, header.p_vaddr);
            high = std::max<uint64_t>(high, header.p_vaddr + header.p_memsz);
        } else if (header.p_type == PT_NOTE && !buildId) {
            // Header addresses are relative to the object's load address, so dlpi_addr has to be
            // added before reading memory.
            auto* note = reinterpret_cast<const uint8_t*>(info->dlpi_addr + header.p_vaddr);
            size_t offset = 0;
            while (offset + sizeof(ElfW(Nhdr)) <= header.p_memsz) {
                auto* nhdr = reinterpret_cast<const ElfW(Nhdr)*>(note + offset);
                // A note is a header followed by a name and a descriptor, each padded to four
                // bytes. The mask rounds up: 5 bytes take 8, and 20 stay 20.
                size_t nameSize = (nhdr->n_namesz + 3) & ~size_t(3);
                size_t descSize = (nhdr->n_descsz + 3) & ~size_t(3);
                const uint8_t* desc = note + offset + sizeof(ElfW(Nhdr)) + nameSize;
                // n_namesz counts the terminating zero, so "GNU" has length 4 and the comparison
                // covers the zero too.
                if (nhdr->n_type == NT_GNU_BUILD_ID && nhdr->n_namesz == 4 && std::memcmp(note + offset + sizeof(ElfW(Nhdr)), "GNU", 4) == 0) {
                    buildId = desc;
                    buildIdLength = std::min<size_t>(nhdr->n_descsz, kUUIDBytes);
                    // Leaves the note loop only. The outer loop goes on collecting PT_LOAD ranges,
                    // and its !buildId test ignores later note segments.
                    break;
                }
                offset += sizeof(ElfW(Nhdr)) + nameSize + descSize;
            }
        }
    }
    if (low == UINT64_MAX)
        return 0;
    // The slot is claimed only after the object has proved loadable, so skipped objects leave no
    // gaps in the arrays.
    size_t index = (*count)++;
    auto& image = s_storage->images[index];
    bvcrash__stored_report__image__init(&image);
    image.base_address = info->dlpi_addr + low;
    image.size = high - low;
    // The loader lists the main program with an empty name, so the path read at enabling is used
    // for it.
    const char* path = info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : s_storage->processPath.c_str();
    copyText(s_storage->imagePaths[index], kPathBytes, path);
    image.path = s_storage->imagePaths[index];
    if (buildId) {
        std::memcpy(s_storage->imageUUIDs[index], buildId, buildIdLength);
        image.uuid.data = s_storage->imageUUIDs[index];
        image.uuid.len = buildIdLength;
    }
    image.has_cpu_type = kCPUType != 0;
    image.cpu_type = kCPUType;
    image.cpu_subtype = kCPUSubtype;
    s_storage->imagePointers[index] = &image;
    return 0;
}

// Fills in what is known only at the crash. It runs inside the signal handler, so it writes into
// s_storage and allocates nothing itself. Without a context there are no frames and no registers.
void capture(int signal, const siginfo_t* info, ucontext_t* context)
{
    Storage& s = *s_storage;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    s.system.timestamp = static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
    s.process.pid = static_cast<uint64_t>(::getpid());
    s.process.parent_pid = static_cast<uint64_t>(::getppid());
    s.signal.name = const_cast<char*>(signalName(signal));
    s.signal.code = const_cast<char*>(signalCodeName(signal, info ? info->si_code : 0));
    s.signal.address = info ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
    // Packing includes the exception only if this pointer is set. Its texts already point at the
    // arrays that the terminate handler fills.
    s.report.exception = s.hasException.load() ? &s.exception : nullptr;

    size_t frames = 0;
    unw_cursor_t cursor;
    // Unwinding starts at the interrupted context, not in the handler, so frame 0 is where the
    // crash happened. The flag tells libunwind that this address is the exact instruction and not
    // a return address.
    if (context && unw_init_local2(&cursor, reinterpret_cast<unw_context_t*>(context), UNW_INIT_SIGNAL_FRAME) == 0) {
        // Stops at an unreadable or zero instruction pointer, at the outermost frame, on an
        // unwinding error, or once kMaxFrames are stored. The room test comes before the step, so
        // frames[] is not overrun.
        do {
            unw_word_t ip = 0;
            if (unw_get_reg(&cursor, UNW_REG_IP, &ip) < 0 || ip == 0)
                break;
            s.frames[frames++] = ip;
        } while (frames < kMaxFrames && unw_step(&cursor) > 0);
    }
    pid_t tid = static_cast<pid_t>(::syscall(SYS_gettid));
    // On Linux the main thread's id equals the process id. It is reported as thread 0, other
    // threads by their kernel id.
    s.thread.number = tid == ::getpid() ? 0 : tid;
    s.thread.crashed = 1;
    s.thread.n_frames = frames;
    s.thread.n_registers = context ? recordRegisters(context) : 0;

    size_t images = 0;
    ::dl_iterate_phdr(recordImage, &images);
    s.report.n_images = images;
}

// The file is emptied only after packing has succeeded, so a report that does not fit the buffer
// leaves an earlier one in place.
void writeReport()
{
    Storage& s = *s_storage;
    size_t size = protobuf_c_message_get_packed_size(&s.report.base);
    // Too big for the reserved memory: the image list goes first.
    if (size > kBufferBytes) {
        s.report.n_images = 0;
        size = protobuf_c_message_get_packed_size(&s.report.base);
    }
    if (size > kBufferBytes || s_reportFd < 0)
        return;
    protobuf_c_message_pack(&s.report.base, s.buffer);
    if (::ftruncate(s_reportFd, 0) != 0)
        return;
    size_t written = 0;
    // pwrite may take fewer bytes than asked, so buffer and file offset advance together by what
    // was written. With explicit offsets the descriptor's own position does not matter.
    while (written < size) {
        ssize_t n = ::pwrite(s_reportFd, s.buffer + written, size - written, static_cast<off_t>(written));
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    ::fsync(s_reportFd);
}

// Sets SIG_DFL, not whatever was installed before enabling, so that a signal raised next ends the
// process.
void restoreDefaultActions()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}

// A child forked after enabling would share this process's report file and
// pipes, but not its helper thread: the child's crash would overwrite the
// parent's report and wake the parent's helper. The child starts with the
// reporter off instead, free to enable its own. Async-signal-safe calls only.
void disarmInForkedChild()
{
    if (!s_enabled)
        return;
    restoreDefaultActions();
    // Closes only the child's copies; the parent's descriptors stay open. The -1 is what
    // writeReport tests for the report file.
    for (int* fd : { &s_reportFd, &s_wakePipe[0], &s_wakePipe[1], &s_donePipe[0], &s_donePipe[1] }) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    s_handling = false;
    // Enabling again saves the current terminate handler as the previous one. Without this step
    // the child would save terminateHandler as its own predecessor.
    std::set_terminate(s_previousTerminate);
    s_enabled = false;
}

// The report is written before the callback is woken, so a callback that hangs or crashes does not
// cost the report. The wait for it is bounded by kCallbackWaitMilliseconds.
void handleSignal(int signal, siginfo_t* info, void* rawContext)
{
    // A second fault (inside the callback, or another thread crashing
    // meanwhile) ends the process with its default action.
    if (s_handling.exchange(true)) {
        restoreDefaultActions();
        ::raise(signal);
        return;
    }
    auto* context = static_cast<ucontext_t*>(rawContext);
    capture(signal, info, context);
    writeReport();
    if (s_callback.load()) {
        // Both must be set before the byte is sent, because the helper reads them as soon as it
        // wakes.
        s_crashInfo = info;
        s_crashContext = context;
        char byte = 1;
        if (::write(s_wakePipe[1], &byte, 1) == 1) {
            struct pollfd done { s_donePipe[0], POLLIN, 0 };
            // Only an interrupted poll is repeated. A finished callback, a timeout or another
            // error ends the wait.
            while (::poll(&done, 1, CrashReporter::kCallbackWaitMilliseconds) < 0 && errno == EINTR) {
            }
        }
    }
    restoreDefaultActions();
    // Delivered when the handler returns (the signal is blocked until then);
    // a fault re-executes and ends the process either way.
    ::raise(signal);
}

// Serves a single crash: it announces itself, blocks in read until the handler wakes it, runs the
// callback, reports back and ends.
void* helperMain(void*)
{
    // Enabling waits for this byte, sent once the thread runs.
    char byte = 1;
    [[maybe_unused]] ssize_t started = ::write(s_donePipe[1], &byte, 1);
    while (::read(s_wakePipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    if (auto callback = s_callback.load())
        callback(s_crashInfo, s_crashContext, s_callbackContext.load());
    byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(s_donePipe[1], &byte, 1);
    return nullptr;
}

// Called from the terminate handler, outside any signal handler of this code, so it may allocate.
// If terminate was called with no exception in flight, current_exception is null and nothing is
// recorded.
void recordUncaughtException()
{
    Storage& s = *s_storage;
    if (std::exception_ptr current = std::current_exception()) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        int status = 0;
        // __cxa_demangle returns a malloc'd buffer, or null when it fails. The raw type name is
        // then used, and free accepts the null.
        char* demangled = type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
        std::string name = demangled ? demangled : (type ? type->name() : "unknown");
        std::free(demangled);
        std::string reason;
        // Rethrowing is how the object is reached through its own type. An NSException replaces
        // the type name with its own name; a std::exception keeps the type name and adds what();
        // anything else is left with an empty reason.
        try {
            std::rethrow_exception(current);
        } catch (const NSException& exception) {
            name = exception.name();
            reason = exception.reason();
        } catch (const std::exception& exception) {
            reason = exception.what();
        } catch (...) {
        }
        copyText(s.exceptionName, kExceptionTextBytes, name.c_str());
        copyText(s.exceptionReason, kExceptionTextBytes, reason.c_str());
        // Set last, so that capture does not attach an exception whose texts are only half copied.
        s.hasException = true;
    }
}

// abort raises SIGABRT, which handleSignal catches, so an uncaught exception takes the same path
// as any other crash.
[[noreturn]] void terminateHandler()
{
    recordUncaughtException();
    std::abort();
}

// A file that cannot be opened gives an empty string, because getline leaves line untouched on a
// failed stream.
std::string firstLine(const std::string& path)
{
    std::string line;
    std::ifstream in(path);
    std::getline(in, line);
    return line;
}

// The bundle identifier, or else the process name, keeps the reports of different programs apart.
// A missing or empty HOME makes the path relative to the current directory.
std::string defaultDirectory()
{
    const char* home = std::getenv("HOME");
    std::string name = NSBundle::mainBundle()->bundleIdentifier();
    if (name.empty())
        name = NSProcessInfo::processInfo()->processName();
    return std::string(home && *home ? home : ".") + "/Library/Caches/CrashReporter/" + name;
}

// Makes each prefix in turn: for /a/b first /a, then /a/b. Searching from index 1 skips the root
// slash. When no slash is left, substr returns the whole path, and that round is the last. Folders
// that exist already are accepted.
bool makeDirectories(const std::string& path)
{
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// Does the allocating and file reading ahead of any crash, then links the messages to the texts.
// The strings must be assigned before data() is taken and must not change afterwards, or the
// report would hold dangling pointers.
void fillKnownTexts(Storage& s)
{
    struct utsname names {};
    ::uname(&names);
    s.osName = names.sysname;
    s.osVersion = names.release;
    s.osBuild = names.version;
    s.machine = names.machine;
    char path[4096];
    // readlink adds no terminator, so the returned length sets the end of the string.
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    s.processPath = length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
    s.processName = NSProcessInfo::processInfo()->processName();
    // The kernel keeps this command name short, so a long parent name comes back cut to 15
    // characters.
    s.parentName = firstLine("/proc/" + std::to_string(::getppid()) + "/comm");
    auto bundle = NSBundle::mainBundle();
    auto text = [&](const char* key) {
        auto* value = objc_cast<NSString>(bundle->objectForInfoDictionaryKey(key));
        return value ? value->UTF8String() : std::string();
    };
    s.identifier = text("CFBundleIdentifier");
    s.version = text("CFBundleVersion");
    s.marketingVersion = text("CFBundleShortVersionString");
    s.incident = NSUUID::UUID()->UUIDString();

    // The init functions set the descriptor that packing depends on and reset the other fields, so
    // each has to run before its message is filled.
    bvcrash__stored_report__init(&s.report);
    bvcrash__stored_report__system__init(&s.system);
    s.system.operating_system = static_cast<uint32_t>(CrashOperatingSystem::Linux);
    s.system.os_version = s.osVersion.data();
    s.system.os_build = s.osBuild.data();
    s.system.machine = s.machine.data();
    s.system.cpu_type = kCPUType;
    s.system.cpu_subtype = kCPUSubtype;
    bvcrash__stored_report__process__init(&s.process);
    s.process.name = s.processName.data();
    s.process.path = s.processPath.data();
    s.process.parent_name = s.parentName.data();
    bvcrash__stored_report__application__init(&s.application);
    s.application.identifier = s.identifier.data();
    s.application.version = s.version.data();
    s.application.marketing_version = s.marketingVersion.data();
    bvcrash__stored_report__signal__init(&s.signal);
    bvcrash__stored_report__exception__init(&s.exception);
    // Links the arrays only; their texts come from recordUncaughtException. The exception is not
    // attached to the report here, since capture decides that.
    s.exception.name = s.exceptionName;
    s.exception.reason = s.exceptionReason;
    bvcrash__stored_report__thread__init(&s.thread);
    // The arrays are linked now, but n_frames and n_registers stay zero until capture knows how
    // many slots it filled. The same goes for n_images.
    s.thread.frames = s.frames;
    s.thread.registers = s.registerPointers;
    s.threadPointer = &s.thread;
    s.report.incident_identifier = s.incident.data();
    s.report.system = &s.system;
    s.report.process = &s.process;
    s.report.application = &s.application;
    s.report.signal = &s.signal;
    s.report.n_threads = 1;
    s.report.threads = &s.threadPointer;
    s.report.images = s.imagePointers;
}

void setError(Ref<NSError>* error, NSInteger code, std::string description)
{
    if (error)
        *error = NSError::errorWithDescription(CrashReporterErrorDomain, code, std::move(description));
}

}

CrashReporter& CrashReporter::sharedReporter()
{
    static CrashReporter reporter;
    return reporter;
}

// Belongs before enabling: the handler writes to the file opened then, while pendingPath follows
// the new folder at once.
void CrashReporter::setStorageDirectory(std::string directory)
{
    m_directory = std::move(directory);
}

// The default folder is worked out on demand, so a report left by an earlier run can be found
// before enabling.
std::string CrashReporter::pendingPath() const
{
    return (m_directory.empty() ? defaultDirectory() : m_directory) + "/pending.crash";
}

// The context is stored first, so a crash that sees the new callback also sees the context that
// belongs to it.
void CrashReporter::setCrashCallbacks(PostCrashCallback callback, void* context)
{
    s_callbackContext = context;
    s_callback = callback;
}

// The order is the point here: storage, file, pipes and helper must be ready before the first
// sigaction call, since a crash can arrive right after it. Failures return false with s_enabled
// still unset.
bool CrashReporter::enableCrashReporterAndReturnError(Ref<NSError>* error)
{
    if (s_enabled) {
        setError(error, 2, "The crash reporter is already enabled.");
        return false;
    }
    // A static initialiser runs once, so repeated enabling does not register the fork hook again.
    // Such hooks cannot be removed; the hook itself does nothing while the reporter is off.
    static const bool disarmsForkedChildren = ::pthread_atfork(nullptr, nullptr, disarmInForkedChild) == 0;
    (void)disarmsForkedChildren;
    if (m_directory.empty())
        m_directory = defaultDirectory();
    if (!makeDirectories(m_directory)) {
        setError(error, 3, "The crash report folder could not be made: " + m_directory);
        return false;
    }
    // Opened without O_TRUNC, so a report from an earlier run survives enabling until it is purged
    // or a new crash replaces it.
    int fd = ::open(pendingPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, 3, "The crash report file could not be opened: " + pendingPath());
        return false;
    }
    if (::pipe2(s_wakePipe, O_CLOEXEC) != 0 || ::pipe2(s_donePipe, O_CLOEXEC) != 0) {
        ::close(fd);
        setError(error, 4, "The crash reporter could not make its pipes.");
        return false;
    }
    // A forked child that enables again reuses what it inherited.
    if (!s_storage)
        s_storage = new Storage();
    s_storage->hasException = false;
    fillKnownTexts(*s_storage);
    s_reportFd = fd;

    // The helper must not take the fatal signals meant for the crashing thread.
    sigset_t blocked, previous;
    // A new thread inherits its creator's mask. Blocking before pthread_create and restoring
    // afterwards leaves no moment in which the helper could take a signal.
    sigfillset(&blocked);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nothing joins the helper, which normally waits until the process ends.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    int created = pthread_create(&s_helperThread, &attributes, helperMain, nullptr);
    pthread_attr_destroy(&attributes);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (created != 0) {
        setError(error, 4, "The crash reporter could not start its helper thread.");
        return false;
    }
    // Enabled means the helper runs: a fork while it was still starting
    // would copy the locks its start held (the address sanitizer's allocator
    // does not guard them), and the child's new threads would wait on them.
    char started = 0;
    while (::read(s_donePipe[0], &started, 1) < 0 && errno == EINTR) {
    }

    // An alternate stack belongs to the thread that sets it, here the one that enables the
    // reporter. It leaves the handler room to run after that thread's normal stack has overflowed.
    stack_t stack {};
    if (!s_alternateStack)
        s_alternateStack = std::malloc(kAltStackBytes);
    stack.ss_sp = s_alternateStack;
    stack.ss_size = kAltStackBytes;
    if (stack.ss_sp)
        ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = handleSignal;
    // SA_SIGINFO selects the three-argument handler, which capture needs for the fault address and
    // the registers. SA_ONSTACK makes it use the alternate stack where one is set.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Keeps these signals blocked in the crashing thread while the handler runs, so the raise at
    // its end stays pending until it returns.
    for (int signal : kFatalSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kFatalSignals) {
        if (::sigaction(signal, &action, nullptr) != 0) {
            setError(error, 5, std::string("The handler for ") + signalName(signal) + " could not be installed.");
            return false;
        }
    }
    // The old handler is kept so that a forked child can put it back; terminateHandler does not
    // call it.
    s_previousTerminate = std::set_terminate(terminateHandler);
    s_enabled = true;
    return true;
}

// Enabling creates the file, so its existence proves nothing; only a size above zero means a
// report.
bool CrashReporter::hasPendingCrashReport() const
{
    struct stat info {};
    return ::stat(pendingPath().c_str(), &info) == 0 && info.st_size > 0;
}

// Returns the raw bytes without decoding them; CrashReport::parse does that.
Ref<NSData> CrashReporter::loadPendingCrashReportDataAndReturnError(Ref<NSError>* error) const
{
    Ref<NSData> data = hasPendingCrashReport() ? NSData::dataWithContentsOfFile(pendingPath()) : nullptr;
    if (!data)
        setError(error, 6, "No pending crash report could be read.");
    return data;
}

// Deleting the file instead would leave the handler's descriptor on a file without a name, and the
// next report could not be found.
bool CrashReporter::purgePendingCrashReportAndReturnError(Ref<NSError>* error)
{
    // The file stays open for the handler; emptying it removes the report.
    int fd = ::open(pendingPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        // A file that does not exist holds no report, so this counts as success.
        if (errno == ENOENT)
            return true;
        setError(error, 7, "The pending crash report could not be purged.");
        return false;
    }
    ::close(fd);
    return true;
}
