# The built-in game database: the committed document becomes a byte array in zvr_core, so a
# build needs neither the data folder nor the tool that made the document. zvr-mkdb, built
# from zvr_core, then makes the compact table of the document that the core adopts in place of
# reading it; the table is a byte array of zvr_database, which every user of zvr_core links.
# Run as a script (cmake -DINPUT=... -DOUTPUT=... -DKIND=Document|Table -P), this file writes
# such an array.
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ ${INPUT} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  if(KIND STREQUAL "Table")
    file(WRITE ${OUTPUT}
      "// Generated from core/ZvrImageDatabaseData.xml by zvr-mkdb and cmake/ZvrDatabase.cmake.\n"
      "#include \"core/ZvrImageDatabase.hpp\"\n\n"
      "namespace {\n\n"
      "alignas(8) const unsigned char TABLE[${size} + 8] = {\n${bytes}\n};\n\n"
      "}  // namespace\n\n"
      "const unsigned char* Vud::Core::ImageDatabase::BuiltInTable() noexcept { return TABLE; }\n\n"
      "std::size_t Vud::Core::ImageDatabase::BuiltInTableSize() noexcept { return ${size}; }\n")
    return()
  endif()
  file(WRITE ${OUTPUT}
    "// Generated from core/ZvrImageDatabaseData.xml by cmake/ZvrDatabase.cmake.\n"
    "#include \"core/ZvrImageDatabase.hpp\"\n\n"
    "namespace {\n\n"
    "const unsigned char DOCUMENT[${size} + Vud::Core::ImageDatabase::BUILT_IN_ZEROS] = {\n${bytes}\n};\n\n"
    "}  // namespace\n\n"
    "const char* Vud::Core::ImageDatabase::BuiltInDocument() noexcept {\n"
    "  return reinterpret_cast<const char*>(DOCUMENT);\n}\n\n"
    "std::size_t Vud::Core::ImageDatabase::BuiltInDocumentSize() noexcept { return ${size}; }\n")
  return()
endif()

set(ZVR_DATABASE_XML ${CMAKE_SOURCE_DIR}/core/ZvrImageDatabaseData.xml)
set(ZVR_DATABASE_CPP ${CMAKE_BINARY_DIR}/generated/ZvrImageDatabaseData.cpp)
add_custom_command(OUTPUT ${ZVR_DATABASE_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ZVR_DATABASE_XML} -DOUTPUT=${ZVR_DATABASE_CPP} -DKIND=Document
          -P ${CMAKE_SOURCE_DIR}/cmake/ZvrDatabase.cmake
  DEPENDS ${ZVR_DATABASE_XML} ${CMAKE_SOURCE_DIR}/cmake/ZvrDatabase.cmake
  COMMENT "Embedding the game database"
  VERBATIM)
target_sources(zvr_core PRIVATE ${ZVR_DATABASE_CPP})

# The tool links the archive itself rather than the target, whose users also link the table
# that the tool makes.
add_executable(zvr-mkdb ${CMAKE_SOURCE_DIR}/tools/zvr-mkdb.cpp)
target_include_directories(zvr-mkdb PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(zvr-mkdb PRIVATE $<TARGET_FILE:zvr_core>)
add_dependencies(zvr-mkdb zvr_core)
set_target_properties(zvr-mkdb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(ZVR_TABLE_BIN ${CMAKE_BINARY_DIR}/generated/ZvrImageDatabaseTable.bin)
set(ZVR_TABLE_CPP ${CMAKE_BINARY_DIR}/generated/ZvrImageDatabaseTable.cpp)
add_custom_command(OUTPUT ${ZVR_TABLE_BIN}
  COMMAND zvr-mkdb --table ${ZVR_DATABASE_XML} -o ${ZVR_TABLE_BIN}
  DEPENDS zvr-mkdb ${ZVR_DATABASE_XML}
  COMMENT "Making the game database table"
  VERBATIM)
add_custom_command(OUTPUT ${ZVR_TABLE_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ZVR_TABLE_BIN} -DOUTPUT=${ZVR_TABLE_CPP} -DKIND=Table
          -P ${CMAKE_SOURCE_DIR}/cmake/ZvrDatabase.cmake
  DEPENDS ${ZVR_TABLE_BIN} ${CMAKE_SOURCE_DIR}/cmake/ZvrDatabase.cmake
  COMMENT "Embedding the game database table"
  VERBATIM)
add_library(zvr_database STATIC ${ZVR_TABLE_CPP})
target_include_directories(zvr_database PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(zvr_core INTERFACE zvr_database)
