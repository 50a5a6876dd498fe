# Finds the third-party libraries, each as an imported target deps::<name>.
#
# They are static libraries under QX_DEPENDENCIES (include/, lib/, share/licenses/). ./dev makes that
# folder with the project in cmake/dependencies/, which also shows the options that each one needs.
set(QX_DEPENDENCIES "" CACHE PATH "Where the third-party libraries are installed")
if(NOT IS_DIRECTORY "${QX_DEPENDENCIES}")
  message(FATAL_ERROR "Set QX_DEPENDENCIES to the third-party libraries' folder, or use ./dev.")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${QX_DEPENDENCIES}")
list(PREPEND CMAKE_PREFIX_PATH "${QX_DEPENDENCIES}")

function(qx_find_dependency name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HEADER;LIBRARY" "DEFINITIONS;NEEDS")
  find_path(include_folder "${arg_HEADER}" NO_CACHE REQUIRED)
  find_library(library "lib${arg_LIBRARY}.a" NO_CACHE REQUIRED)
  add_library(deps::${name} STATIC IMPORTED)
  set_target_properties(deps::${name} PROPERTIES
    IMPORTED_LOCATION "${library}"
    INTERFACE_INCLUDE_DIRECTORIES "${include_folder}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINITIONS}"
    INTERFACE_LINK_LIBRARIES "${arg_NEEDS}")
  set(QX_${name}_INCLUDE_FOLDER "${include_folder}" PARENT_SCOPE)
endfunction()

qx_find_dependency(sqlite HEADER sqlite3.h LIBRARY sqlite3)
qx_find_dependency(jsoncpp HEADER json/json.h LIBRARY jsoncpp)
qx_find_dependency(log4cplus HEADER log4cplus/logger.h LIBRARY log4cplus
  DEFINITIONS LOG4CPLUS_FSTREAM_ACCEPTS_WCHAR_T NEEDS ws2_32 advapi32)
qx_find_dependency(zlib HEADER zlib.h LIBRARY z)
qx_find_dependency(lz4 HEADER lz4.h LIBRARY lz4)
qx_find_dependency(lzma HEADER LzmaEnc.h LIBRARY lzmasdk)
qx_find_dependency(qrencode HEADER qrencode.h LIBRARY qrencode)

if(QX_BUILD_TESTS)
  qx_find_dependency(gtest HEADER gtest/gtest.h LIBRARY gtest)
  qx_find_dependency(benchmark HEADER benchmark/benchmark.h LIBRARY benchmark
    DEFINITIONS BENCHMARK_STATIC_DEFINE NEEDS shlwapi)
endif()
