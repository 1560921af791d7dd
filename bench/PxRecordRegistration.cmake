# Px11 record registration: the data section of a generated 1,000,000-line P1/11 file
# (P1, S1, R1 with 12 receiver groups) decoded, registered and its messages handed
# over, against decoding the same lines without registration.
add_executable(korvatel_px11_registration_bench ${CMAKE_CURRENT_LIST_DIR}/PxRecordRegistrationBench.cpp)
target_link_libraries(korvatel_px11_registration_bench PRIVATE korvatel_px11_generated korvatel_px11_checks
                      benchmark::benchmark)
