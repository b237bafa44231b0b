/*
 * Converts a crash report between its protobuf-c wire form and the plain CrashReport struct.
 * Reading unpacks the bytes into a tree that protobuf-c allocates, copies each part into strings
 * and vectors, and frees the tree, so the result holds no pointer into it. Writing builds
 * protobuf-c structs in local variables that mostly borrow the report's own strings, then packs
 * them in one pass. Those locals must outlive the pack call and must not move once their addresses
 * are taken.
 */
#include "CrashReport.h"

#include "CrashReportFormat.pb-c.h"

namespace {

// Upper limit on what parse hands to the unpacker, 16777216 bytes; exactly that length is still
// accepted.
constexpr size_t kMaxStoredBytes = 16 * 1024 * 1024;

// Makes an owned copy and turns null into an empty string, since building a std::string from a
// null pointer is undefined.
std::string text(const char* value)
{
    return value ? std::string(value) : std::string();
}

}

// A submessage that is absent leaves its fields at their defaults, so a sparse report still
// parses. Input that is null, empty, over the limit or rejected by the unpacker gives nullopt, and
// error is written on that path alone.
std::optional<CrashReport> CrashReport::parse(const NSData* data, Ref<NSError>* error)
{
    // Stays null when the length checks skip the unpacking, so unsuitable input and a failed
    // decode share one error path.
    Bvcrash__StoredReport* stored = nullptr;
    if (data && data->length() > 0 && data->length() <= kMaxStoredBytes)
        stored = bvcrash__stored_report__unpack(nullptr, data->length(), data->byteData());
    if (!stored) {
        if (error)
            *error = NSError::errorWithDescription("CrashReporterErrorDomain", 1, "The crash report could not be decoded.");
        return std::nullopt;
    }
    CrashReport report;
    report.incidentIdentifier = text(stored->incident_identifier);
    if (auto* s = stored->system) {
        report.operatingSystem = s->operating_system;
        report.osVersion = text(s->os_version);
        report.osBuild = text(s->os_build);
        report.timestamp = s->timestamp;
        report.machine = text(s->machine);
        // No presence flag is read for the system's type: zero counts as not recorded. Images
        // carry has_cpu_type for the same purpose.
        report.hasSystemCPUType = s->cpu_type != 0;
        report.systemCPUType = s->cpu_type;
        report.systemCPUSubtype = s->cpu_subtype;
    }
    if (auto* p = stored->process) {
        report.processName = text(p->name);
        report.processID = p->pid;
        report.processPath = text(p->path);
        report.parentProcessName = text(p->parent_name);
        report.parentProcessID = p->parent_pid;
    }
    if (auto* a = stored->application) {
        report.applicationIdentifier = text(a->identifier);
        report.applicationVersion = text(a->version);
        report.applicationMarketingVersion = text(a->marketing_version);
    }
    if (auto* s = stored->signal) {
        report.signalName = text(s->name);
        report.signalCode = text(s->code);
        report.signalAddress = s->address;
    }
    if (auto* e = stored->exception) {
        report.hasException = true;
        report.exceptionName = text(e->name);
        report.exceptionReason = text(e->reason);
        report.exceptionFrames.assign(e->frames, e->frames + e->n_frames);
    }
    for (size_t i = 0; i < stored->n_threads; ++i) {
        const auto* t = stored->threads[i];
        // Two pointers in braces pick the vector's iterator-range constructor, so this copies
        // n_frames addresses. The registers start empty and are filled by the loop that follows.
        Thread thread { t->number, t->crashed != 0, { t->frames, t->frames + t->n_frames }, {} };
        for (size_t r = 0; r < t->n_registers; ++r)
            thread.registers.push_back({ text(t->registers[r]->name), t->registers[r]->value });
        report.threads.push_back(std::move(thread));
    }
    for (size_t i = 0; i < stored->n_images; ++i) {
        const auto* m = stored->images[i];
        // Positional, in the order Image declares its members. Swapping two integer members in the
        // struct would still compile and would misplace their values here.
        report.images.push_back({ m->base_address, m->size, text(m->path), { m->uuid.data, m->uuid.data + m->uuid.len }, m->has_cpu_type != 0, m->cpu_type, m->cpu_subtype });
    }
    // Texts, frame lists and uuids have been copied by now, so the tree can go. The null allocator
    // has to match the one given to unpack.
    bvcrash__stored_report__free_unpacked(stored, nullptr);
    return report;
}

// The const_casts are needed because protobuf-c declares its text fields as char*, though packing
// only reads them. System, process, application and signal are attached even when their texts are
// empty. The exception is attached only when hasException is set, which is how parse tells the two
// cases apart.
Ref<NSData> CrashReport::serialized() const
{
    Bvcrash__StoredReport stored = BVCRASH__STORED_REPORT__INIT;
    stored.incident_identifier = const_cast<char*>(incidentIdentifier.c_str());
    Bvcrash__StoredReport__System system = BVCRASH__STORED_REPORT__SYSTEM__INIT;
    system.operating_system = operatingSystem;
    system.os_version = const_cast<char*>(osVersion.c_str());
    system.os_build = const_cast<char*>(osBuild.c_str());
    system.timestamp = timestamp;
    system.machine = const_cast<char*>(machine.c_str());
    // hasSystemCPUType is not written; parse derives it again from a nonzero type.
    system.cpu_type = systemCPUType;
    system.cpu_subtype = systemCPUSubtype;
    stored.system = &system;
    Bvcrash__StoredReport__Process process = BVCRASH__STORED_REPORT__PROCESS__INIT;
    process.name = const_cast<char*>(processName.c_str());
    process.pid = processID;
    process.path = const_cast<char*>(processPath.c_str());
    process.parent_name = const_cast<char*>(parentProcessName.c_str());
    process.parent_pid = parentProcessID;
    stored.process = &process;
    Bvcrash__StoredReport__Application application = BVCRASH__STORED_REPORT__APPLICATION__INIT;
    application.identifier = const_cast<char*>(applicationIdentifier.c_str());
    application.version = const_cast<char*>(applicationVersion.c_str());
    application.marketing_version = const_cast<char*>(applicationMarketingVersion.c_str());
    stored.application = &application;
    Bvcrash__StoredReport__Signal signal = BVCRASH__STORED_REPORT__SIGNAL__INIT;
    signal.name = const_cast<char*>(signalName.c_str());
    signal.code = const_cast<char*>(signalCode.c_str());
    signal.address = signalAddress;
    stored.signal = &signal;
    Bvcrash__StoredReport__Exception exception = BVCRASH__STORED_REPORT__EXCEPTION__INIT;
    // The message wants a mutable pointer and this method is const, so a copy is packed. It is
    // declared outside the if because it has to be alive when pack runs.
    std::vector<uint64_t> exceptionFrameList = exceptionFrames;
    if (hasException) {
        exception.name = const_cast<char*>(exceptionName.c_str());
        exception.reason = const_cast<char*>(exceptionReason.c_str());
        exception.n_frames = exceptionFrameList.size();
        exception.frames = exceptionFrameList.data();
        stored.exception = &exception;
    }
    // Sized once and not grown afterwards, so the addresses of its elements stay valid for
    // threadPointers.
    std::vector<Bvcrash__StoredReport__Thread> threadRecords(threads.size());
    std::vector<Bvcrash__StoredReport__Thread*> threadPointers;
    std::vector<std::vector<uint64_t>> frameLists;
    std::vector<std::vector<Bvcrash__StoredReport__Register>> registerRecords(threads.size());
    std::vector<std::vector<Bvcrash__StoredReport__Register*>> registerPointers(threads.size());
    frameLists.reserve(threads.size());
    for (size_t i = 0; i < threads.size(); ++i) {
        auto& record = threadRecords[i];
        bvcrash__stored_report__thread__init(&record);
        record.number = threads[i].number;
        record.crashed = threads[i].crashed;
        frameLists.push_back(threads[i].frames);
        record.n_frames = frameLists.back().size();
        record.frames = frameLists.back().data();
        for (const auto& reg : threads[i].registers) {
            Bvcrash__StoredReport__Register r = BVCRASH__STORED_REPORT__REGISTER__INIT;
            r.name = const_cast<char*>(reg.name.c_str());
            r.value = reg.value;
            registerRecords[i].push_back(r);
        }
        // Addresses are taken in a second pass because push_back can reallocate
        // registerRecords[i]; a pointer taken while the list was still growing could dangle.
        for (auto& r : registerRecords[i])
            registerPointers[i].push_back(&r);
        record.n_registers = registerPointers[i].size();
        record.registers = registerPointers[i].data();
        threadPointers.push_back(&record);
    }
    stored.n_threads = threadPointers.size();
    stored.threads = threadPointers.data();
    std::vector<Bvcrash__StoredReport__Image> imageRecords(images.size());
    std::vector<Bvcrash__StoredReport__Image*> imagePointers;
    for (size_t i = 0; i < images.size(); ++i) {
        auto& record = imageRecords[i];
        bvcrash__stored_report__image__init(&record);
        record.base_address = images[i].base;
        record.size = images[i].size;
        record.path = const_cast<char*>(images[i].path.c_str());
        record.uuid.data = const_cast<uint8_t*>(images[i].uuid.data());
        record.uuid.len = images[i].uuid.size();
        record.has_cpu_type = images[i].hasCPUType;
        record.cpu_type = images[i].cpuType;
        record.cpu_subtype = images[i].cpuSubtype;
        imagePointers.push_back(&record);
    }
    stored.n_images = imagePointers.size();
    stored.images = imagePointers.data();
    // Packing writes as many bytes as get_packed_size counted for the same message, so nothing in
    // stored may change between the two calls.
    std::vector<uint8_t> bytes(bvcrash__stored_report__get_packed_size(&stored));
    bvcrash__stored_report__pack(&stored, bytes.data());
    return NSData::dataWithVector(std::move(bytes));
}
