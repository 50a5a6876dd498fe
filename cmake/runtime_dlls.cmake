# Strings, streams and exceptions cross the DLL's boundary, so the DLL and its clients must share one
# C++ run-time. QX_RUNTIME_DLLS lists its files, which are put beside the DLL.
set(QX_RUNTIME_DLLS "")
cmake_path(GET CMAKE_CXX_COMPILER PARENT_PATH compiler_folder)
foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  unset(dll)
  find_file(dll ${name} PATHS ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES} "${compiler_folder}"
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH NO_CACHE REQUIRED)
  list(APPEND QX_RUNTIME_DLLS "${dll}")
endforeach()
file(COPY ${QX_RUNTIME_DLLS} DESTINATION "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
