# JUCE's modules, compiled once into one static library that the plug-in, the tests and the tools
# link. Debian's JUCE is stripped of its bundled zlib, libpng and libjpeg: the system libraries
# take their place.

find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
# The update check speaks http and https through Debian's libcurl directly, with a deadline, a size
# cap and cancellation of its own; JUCE's web streams (JUCE_USE_CURL below) stay unused.
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)

add_library(ostrel_juce STATIC)

target_link_libraries(ostrel_juce
    PRIVATE
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_core
        juce::juce_data_structures
        juce::juce_events
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        ZLIB::ZLIB PNG::PNG JPEG::JPEG)

target_compile_definitions(ostrel_juce
    PUBLIC
        JUCE_INCLUDE_ZLIB_CODE=0
        JUCE_INCLUDE_PNGLIB_CODE=0
        JUCE_INCLUDE_JPEGLIB_CODE=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_LAME_AUDIO_FORMAT=0
        JUCE_USE_WINDOWS_MEDIA_FORMAT=0
        JUCE_USE_CURL=0
        JUCE_WEB_BROWSER=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_VST=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_DARK_SPLASH_SCREEN=1
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_MODAL_LOOPS_PERMITTED=1
    INTERFACE
        $<TARGET_PROPERTY:ostrel_juce,COMPILE_DEFINITIONS>)

target_include_directories(ostrel_juce
    INTERFACE
        $<TARGET_PROPERTY:ostrel_juce,INCLUDE_DIRECTORIES>)

set_target_properties(ostrel_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# Warnings for our own code only; JUCE's sources are built with the framework's defaults.
set(OSTREL_WARNING_FLAGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)
