// Turns the table of cartridge facts (tab-separated, UTF-8, one header line) into the
// game database document that the core builds in:
//   zvr-mkdb cartridges.tsv -o core/ZvrImageDatabaseData.xml
// and, as a step of the build, that document into the compact table the core adopts in place
// of reading it, made by the core's own reader:
//   zvr-mkdb --table core/ZvrImageDatabaseData.xml -o TABLE.bin
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZvrCrc32.hpp"
#include "core/ZvrImageDatabase.hpp"

namespace {

using Row = std::map<std::string, std::string>;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "zvr-mkdb: %s\n", message.c_str());
  std::exit(1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::string::size_type begin = 0;
  for (;;) {
    const std::string::size_type end = text.find(separator, begin);
    parts.push_back(text.substr(begin, end - begin));
    if (end == std::string::npos) return parts;
    begin = end + 1;
  }
}

std::vector<Row> ReadTable(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) Fail("cannot read " + path);
  std::string line;
  if (!std::getline(file, line)) Fail(path + " is empty");
  const std::vector<std::string> columns = Split(line, '\t');
  std::vector<Row> rows;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::vector<std::string> cells = Split(line, '\t');
    if (cells.size() != columns.size()) Fail("line " + std::to_string(rows.size() + 2) + " has the wrong cell count");
    Row row;
    for (std::size_t i = 0; i < columns.size(); ++i) row[columns[i]] = cells[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

// "key=value,key=value" of one list item.
Row Fields(const std::string& item) {
  Row fields;
  for (const std::string& pair : Split(item, ',')) {
    const std::string::size_type equals = pair.find('=');
    if (equals == std::string::npos) Fail("no key in \"" + pair + "\"");
    fields[pair.substr(0, equals)] = pair.substr(equals + 1);
  }
  return fields;
}

std::string Escape(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// Attributes with empty values are left out: the reader takes an absent one as empty.
class Element {
 public:
  Element(std::ostream& out, int depth, const char* name) : out(out), depth(depth), name(name) {
    out << std::string(static_cast<std::size_t>(depth), ' ') << '<' << name;
  }

  Element& operator()(const char* attribute, const std::string& value) {
    if (!value.empty()) out << ' ' << attribute << "=\"" << Escape(value) << '"';
    return *this;
  }

  void Empty() { out << "/>\n"; }
  void Open() { out << ">\n"; }
  void Close() { out << std::string(static_cast<std::size_t>(depth), ' ') << "</" << name << ">\n"; }

 private:
  std::ostream& out;
  const int depth;
  const char* const name;
};

std::string System(const std::string& console) {
  static const std::map<std::string, std::string> systems = {{"NES-NTSC", "vud-ntsc"},
                                                             {"NES-PAL", "vud-pal"},
                                                             {"NES-PAL-A", "vud-pal-a"},
                                                             {"NES-PAL-B", "vud-pal-b"},
                                                             {"Famicom", "famicom"},
                                                             {"Dendy", "dendy"}};
  const auto it = systems.find(console);
  if (it == systems.end()) Fail("unknown console " + console);
  return it->second;
}

// The data's own name for the drawing tablet differs from the database's device word.
std::string Device(const std::string& type) { return type == "oekakids" ? "oekakidstablet" : type; }

std::uint32_t SizeInBytes(const std::string& size) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(size.c_str(), &end, 10);
  if (end == size.c_str()) Fail("bad size " + size);
  return static_cast<std::uint32_t>((*end == 'k' || *end == 'K') ? value * 1024 : value);
}

// The CRC of a whole dump from those of its chips: the CRC of A then B is that of A
// followed by as many zero bytes as B holds, adjusted by B's own CRC over zeros.
std::string CombinedCrc(const Row& row) {
  std::uint32_t crc = 0;
  bool first = true;
  for (const char* column : {"prg", "chr"}) {
    for (const std::string& item : Split(row.at(column), ';')) {
      Row chip = Fields(item);
      if (chip["crc"].empty()) return std::string();
      const std::uint32_t own = static_cast<std::uint32_t>(std::strtoul(chip["crc"].c_str(), nullptr, 16));
      const std::vector<std::uint8_t> zeros(SizeInBytes(chip["size"]), 0);
      crc = first ? own
                  : Vud::Core::Crc32::Compute(zeros.data(), zeros.size(), crc) ^ own ^
                        Vud::Core::Crc32::Compute(zeros.data(), zeros.size(), 0);
      first = false;
    }
  }
  if (first) return std::string();
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
  return text;
}

void WritePins(std::ostream& out, int depth, const std::string& pins) {
  for (const std::string& pin : Split(pins, '|')) {
    const std::string::size_type colon = pin.find(':');
    if (colon == std::string::npos) Fail("bad pin " + pin);
    Element(out, depth, "pin")("number", pin.substr(0, colon))("function", pin.substr(colon + 1)).Empty();
  }
}

// One board child per list item; pins become child elements.
void WriteParts(std::ostream& out, const char* name, const std::string& list,
                const std::vector<const char*>& attributes) {
  for (const std::string& item : Split(list, ';')) {
    Row fields = Fields(item);
    Element element(out, 4, name);
    for (const char* attribute : attributes) element(attribute, fields[attribute]);
    if (fields["pin"].empty()) {
      element.Empty();
    } else {
      element.Open();
      WritePins(out, 5, fields["pin"]);
      element.Close();
    }
  }
}

void WriteGame(std::ostream& out, Row& row) {
  Element game(out, 1, "game");
  game("name", row["game_name"])("altname", row["game_altname"])("class", row["class"])("subclass", row["subclass"]);
  game("catalog", row["catalog"])("publisher", row["publisher"])("developer", row["developer"]);
  game("portdeveloper", row["portdeveloper"])("region", row["region"])("players", row["players"]);
  game.Open();

  if (!row["peripherals"].empty()) {
    Element peripherals(out, 2, "peripherals");
    peripherals.Open();
    for (const std::string& item : Split(row["peripherals"], ';')) {
      Row device = Fields(item);
      Element(out, 3, "device")("type", Device(device["type"]))("name", device["name"]).Empty();
    }
    peripherals.Close();
  }

  if (row["kind"] != "cartridge") Fail("unknown kind " + row["kind"]);
  const std::string crc = row["crc"].empty() ? CombinedCrc(row) : row["crc"];
  Element cartridge(out, 2, "cartridge");
  cartridge("system", System(row["system"]))("dump", row["dump"])("crc", crc)("sha1", row["sha1"]);
  cartridge("dumper", row["dumper"])("datedumped", row["datedumped"])("revision", row["revision"]);
  cartridge.Open();

  Element board(out, 3, "board");
  board("type", row["board_type"])("pcb", row["board_pcb"])("mapper", row["mapper"]);
  board.Open();
  WriteParts(out, "prg", row["prg"], {"id", "name", "size", "crc", "sha1"});
  WriteParts(out, "chr", row["chr"], {"id", "name", "size", "crc", "sha1"});
  WriteParts(out, "wram", row["wram"], {"id", "size", "battery"});
  WriteParts(out, "vram", row["vram"], {"id", "size", "battery"});
  WriteParts(out, "chip", row["chips"], {"type", "battery"});
  if (!row["cic"].empty()) Element(out, 4, "cic")("type", row["cic"]).Empty();
  if (!row["pad"].empty()) {
    Row pad = Fields(row["pad"]);
    Element(out, 4, "pad")("h", pad["h"])("v", pad["v"]).Empty();
  }
  board.Close();
  cartridge.Close();
  game.Close();
}

// The document through the core's reader, and the table it made.
void WriteTable(const char* document, const char* output) {
  std::ifstream in(document, std::ios::binary);
  if (!in) Fail(std::string("cannot read ") + document);
  Vud::Core::ImageDatabase database;
  const Vud::Result result = database.Load(in);
  if (Vud::Failed(result)) Fail(std::string(document) + " does not load: result " + std::to_string(result));
  std::ofstream file(output, std::ios::binary);
  file.write(reinterpret_cast<const char*>(database.GetTable()), static_cast<std::streamsize>(database.GetTableSize()));
  if (!file.flush()) Fail(std::string("cannot write ") + output);
}

}  // namespace

// This program makes the table, so it has none built in.
const unsigned char* Vud::Core::ImageDatabase::BuiltInTable() noexcept { return nullptr; }
std::size_t Vud::Core::ImageDatabase::BuiltInTableSize() noexcept { return 0; }

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--table" && std::string(argv[3]) == "-o") {
    WriteTable(argv[2], argv[4]);
    return 0;
  }
  if (argc != 4 || std::string(argv[2]) != "-o")
    Fail("usage: zvr-mkdb TABLE.tsv -o DATABASE.xml | zvr-mkdb --table DATABASE.xml -o TABLE.bin");
  std::vector<Row> rows = ReadTable(argv[1]);

  // The chip CRCs must reproduce every whole-dump CRC that the table gives, or a derived
  // one could not be trusted.
  for (const Row& row : rows) {
    if (!row.at("crc").empty() && CombinedCrc(row) != row.at("crc"))
      Fail("chip CRCs of " + row.at("sha1") + " do not make its CRC");
  }

  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // Loose reading keeps the bad dumps, marked as such.
  out << "<database version=\"1.0\" conformance=\"loose\">\n";
  for (Row& row : rows) WriteGame(out, row);
  out << "</database>\n";

  std::ofstream file(argv[3], std::ios::binary);
  file << out.str();
  if (!file.flush()) Fail(std::string("cannot write ") + argv[3]);
  return 0;
}
