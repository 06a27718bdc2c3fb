// tests/support/test_support.cpp: anchor of the shared test-support library (helpers live beside it).
