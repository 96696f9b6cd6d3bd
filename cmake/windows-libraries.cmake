# The static Windows builds of libsndfile (with FLAC, Ogg Vorbis, Opus, MPEG), libsoxr and
# Cairo that scripts/build-windows-libraries makes from Debian's sources, as the targets
# Tapirex::Sndfile, Tapirex::Soxr and Tapirex::Cairo. `make windows` passes the script's
# folder as TAPIREX_WINDOWS_LIBRARIES; without it the script runs here (at once when its
# cache is whole).
set(TAPIREX_WINDOWS_LIBRARIES "" CACHE PATH
  "The folder of scripts/build-windows-libraries (empty: run the script)")

set(windowsLibraries "${TAPIREX_WINDOWS_LIBRARIES}")
if(NOT windowsLibraries)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-windows-libraries
    OUTPUT_VARIABLE windowsLibraries OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE builtLibraries)
  if(NOT builtLibraries EQUAL 0)
    message(FATAL_ERROR "scripts/build-windows-libraries failed: see its lines above")
  endif()
endif()
# The script writes this file last: a folder without it is half built.
if(NOT EXISTS "${windowsLibraries}/.complete")
  message(FATAL_ERROR "${windowsLibraries} holds no whole build of the Windows libraries: "
    "run scripts/build-windows-libraries")
endif()

# One imported static library per archive, each with what it links in turn.
function(tapirex_windows_archive target archive)
  set(path "${windowsLibraries}/lib/${archive}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} is missing: run scripts/build-windows-libraries again")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${path}"
    INTERFACE_INCLUDE_DIRECTORIES "${windowsLibraries}/include"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

tapirex_windows_archive(Tapirex::WindowsOgg libogg.a)
tapirex_windows_archive(Tapirex::WindowsVorbis libvorbis.a Tapirex::WindowsOgg)
tapirex_windows_archive(Tapirex::WindowsVorbisEnc libvorbisenc.a Tapirex::WindowsVorbis)
tapirex_windows_archive(Tapirex::WindowsFlac libFLAC.a Tapirex::WindowsOgg)
# Opus is built with GCC's stack protector, whose checks are in libssp.
tapirex_windows_archive(Tapirex::WindowsOpus libopus.a ssp)
tapirex_windows_archive(Tapirex::WindowsMpg123 libmpg123.a shlwapi)
tapirex_windows_archive(Tapirex::WindowsLame libmp3lame.a)
tapirex_windows_archive(Tapirex::Sndfile libsndfile.a Tapirex::WindowsFlac
  Tapirex::WindowsVorbisEnc Tapirex::WindowsOpus Tapirex::WindowsMpg123 Tapirex::WindowsLame)

tapirex_windows_archive(Tapirex::Soxr libsoxr.a)

# zlib comes from Debian's libz-mingw-w64-dev, the static archive beside its DLL's.
find_library(TAPIREX_WINDOWS_ZLIB NAMES libz.a REQUIRED)
tapirex_windows_archive(Tapirex::WindowsPng libpng16.a ${TAPIREX_WINDOWS_ZLIB})
tapirex_windows_archive(Tapirex::WindowsPixman libpixman-1.a)
# Cairo draws its Windows fonts through GDI and AlphaBlend (msimg32); its headers declare
# DLL imports unless told the library is static.
tapirex_windows_archive(Tapirex::Cairo libcairo.a Tapirex::WindowsPixman Tapirex::WindowsPng
  gdi32 msimg32)
set_property(TARGET Tapirex::Cairo APPEND PROPERTY
  INTERFACE_INCLUDE_DIRECTORIES "${windowsLibraries}/include/cairo")
set_property(TARGET Tapirex::Cairo PROPERTY
  INTERFACE_COMPILE_DEFINITIONS CAIRO_WIN32_STATIC_BUILD)
