# Data compiled into the plug-in: typefaces, logos, the user-pack image and the factory preset
# archive. Every file under resources/ except licence texts and readmes becomes an entry of the
# OstrelBinaryData namespace; generated files (the factory archive) are appended by the
# build steps that make them through OSTREL_GENERATED_RESOURCES.

file(GLOB_RECURSE OSTREL_RESOURCE_FILES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.ttf
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.png)

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/FactoryPresets.cmake)
    include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/FactoryPresets.cmake)
endif()

list(APPEND OSTREL_RESOURCE_FILES ${OSTREL_GENERATED_RESOURCES})

if(OSTREL_RESOURCE_FILES)
    juce_add_binary_data(ostrel_resources
        HEADER_NAME OstrelBinaryData.h
        NAMESPACE OstrelBinaryData
        SOURCES ${OSTREL_RESOURCE_FILES})
    set_target_properties(ostrel_resources PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
else()
    add_library(ostrel_resources INTERFACE)
endif()
