# The built-in game database: the committed document becomes a byte array in zvr_core,
# so a build needs neither the data folder nor the tool that made the document.
# Run as a script (cmake -DINPUT=... -DOUTPUT=... -P), this file writes that array.
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ ${INPUT} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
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
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ZVR_DATABASE_XML} -DOUTPUT=${ZVR_DATABASE_CPP}
          -P ${CMAKE_SOURCE_DIR}/cmake/ZvrDatabase.cmake
  DEPENDS ${ZVR_DATABASE_XML} ${CMAKE_SOURCE_DIR}/cmake/ZvrDatabase.cmake
  COMMENT "Embedding the game database"
  VERBATIM)
target_sources(zvr_core PRIVATE ${ZVR_DATABASE_CPP})
