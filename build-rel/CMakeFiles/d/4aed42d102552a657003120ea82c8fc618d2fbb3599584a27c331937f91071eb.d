bench/bench_SnapshotClient_autogen/timestamp: \
  /work/wt/backend/bench/CMakeLists.txt \
  /work/wt/backend/bench/bench_SnapshotClient.cpp \
  /usr/bin/cmake
