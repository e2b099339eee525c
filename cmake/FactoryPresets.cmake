# The factory preset archive compiled into the plug-in: the preset files under
# resources/presets/Factory, zipped in a fixed entry order. The plug-in reads the archive's entries
# in order: the root folder "Presets/", the pack folder "Presets/Factory/" and then the presets of
# that pack in the order below, which is also the order of the factory list before sorting.
#
# The resources are encoded when the project is configured, so the archive is written then, by a
# small writer that depends on nothing but the standard library (compiled here once). Editing a
# preset file makes the next build configure again, which rewrites the archive and re-encodes the
# resources.

set(OSTREL_FACTORY_PRESETS
    "Simple sidechain"
    "Champion"
    "Basic"
    "Leveler"
    "The big wall"
    "Supercharger"
    "Behind"
    "Reverb finder"
    "Attack boost"
    "Hard compressor"
    "Light boost"
    "Hard sidechain"
    "Coloring"
    "Radio Broadcast"
    "Distorded"
    "Techno master"
    "Limit"
    "Enhancer")

set(_ostrel_preset_source "${CMAKE_CURRENT_SOURCE_DIR}/resources/presets")
set(_ostrel_archive_writer_source "${CMAKE_CURRENT_SOURCE_DIR}/tools/presets/FactoryArchiveWriter.cpp")
set(_ostrel_generated "${CMAKE_CURRENT_BINARY_DIR}/generated")
set(_ostrel_archive_writer "${_ostrel_generated}/factory-archive-writer${CMAKE_EXECUTABLE_SUFFIX}")
set(OSTREL_FACTORY_ARCHIVE "${_ostrel_generated}/FactoryPresets.zip")

file(MAKE_DIRECTORY "${_ostrel_generated}")

if(NOT EXISTS "${_ostrel_archive_writer}"
   OR "${_ostrel_archive_writer_source}" IS_NEWER_THAN "${_ostrel_archive_writer}")
    try_compile(_ostrel_writer_built "${_ostrel_generated}/writer-build"
        SOURCES "${_ostrel_archive_writer_source}"
        CXX_STANDARD 17
        CXX_STANDARD_REQUIRED ON
        OUTPUT_VARIABLE _ostrel_writer_log
        COPY_FILE "${_ostrel_archive_writer}")
    if(NOT _ostrel_writer_built)
        message(FATAL_ERROR "Cannot build the factory archive writer:\n${_ostrel_writer_log}")
    endif()
endif()

set(_ostrel_archive_entries "Factory/")
set(_ostrel_archive_inputs "${_ostrel_archive_writer_source}")
foreach(_preset IN LISTS OSTREL_FACTORY_PRESETS)
    list(APPEND _ostrel_archive_entries "Factory/${_preset}.zelvk")
    list(APPEND _ostrel_archive_inputs "${_ostrel_preset_source}/Factory/${_preset}.zelvk")
endforeach()

execute_process(
    COMMAND "${_ostrel_archive_writer}" "${OSTREL_FACTORY_ARCHIVE}" "${_ostrel_preset_source}" "Presets/"
            ${_ostrel_archive_entries}
    RESULT_VARIABLE _ostrel_archive_result
    ERROR_VARIABLE _ostrel_archive_error)
if(NOT _ostrel_archive_result EQUAL 0)
    message(FATAL_ERROR "Cannot write the factory preset archive: ${_ostrel_archive_error}")
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_ostrel_archive_inputs})
list(APPEND OSTREL_GENERATED_RESOURCES "${OSTREL_FACTORY_ARCHIVE}")
