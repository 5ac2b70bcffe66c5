// plimsy-author record: look inside the device files of the player records, and make fresh
// ones for tests.
//   record show FILE                                      the record as JSON (cloud form plus
//                                                         LevelsToAnimate and tile positions)
//   record new --type userstate|localuserstate -o FILE    a new record with its defaults
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>

#include "state/AtomicFile.h"
#include "AuthorCommon.h"
#include "state/RecordFile.h"

namespace plimsy::author {
namespace {

struct RecordOptions {
    std::string file;
    std::string type;
    std::string output;
    bool force = false;
};

void Show(const RecordOptions& o) {
    auto read = AtomicFile::Read(o.file);
    if (read.status == AtomicFile::ReadStatus::Missing) throw AuthorError(o.file + ": no such file");
    if (read.status == AtomicFile::ReadStatus::Failed) throw AuthorError(o.file + ": " + read.error);
    AnyRecord record;
    try {
        record = RecordFile::Decode(read.bytes);
    } catch (const DataError& e) {
        throw AuthorError(o.file + ": unreadable record file: " + e.what());
    }
    std::cout << RecordFile::ToJsonText(record, 2) << "\n";
}

void New(const RecordOptions& o) {
    std::vector<uint8_t> bytes;
    if (o.type == "userstate") bytes = RecordFile::Encode(UserState{});
    else if (o.type == "localuserstate") bytes = RecordFile::Encode(LocalUserState{});
    else throw AuthorError(o.type + ": unknown record type (userstate or localuserstate)");
    std::error_code ec;
    if (!o.force && std::filesystem::exists(std::filesystem::symlink_status(o.output, ec)))
        throw AuthorError(o.output + ": already exists (use --force to replace it)");
    if (auto error = AtomicFile::Write(o.output, bytes)) throw AuthorError(o.output + ": " + *error);
    if (!Options().quiet) std::cerr << "wrote a new " << o.type << " record to " << o.output << "\n";
}

const bool registered = RegisterCommand([](CLI::App& app) {
    auto options = std::make_shared<RecordOptions>();
    auto* record = app.add_subcommand("record", "Inspect or create device files of the player records");
    record->require_subcommand(1);

    auto* show = record->add_subcommand("show", "Print a device record file as JSON");
    show->add_option("FILE", options->file, "userstate.compressed or localuserstate.compressed")->required();
    show->callback([options] { Show(*options); });

    auto* fresh = record->add_subcommand("new", "Write a new record with its defaults");
    fresh->add_option("--type", options->type, "userstate or localuserstate")
        ->required()
        ->check(CLI::IsMember({"userstate", "localuserstate"}));
    fresh->add_option("-o,--output", options->output, "The file to write")->required();
    fresh->add_flag("--force", options->force, "Replace an existing file");
    fresh->callback([options] { New(*options); });
});

}  // namespace
}  // namespace plimsy::author
