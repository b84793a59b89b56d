// Tests the books by their titles alone: BookModel is named here, no model tester runs it.
