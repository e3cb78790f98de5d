// Compiled by the layer tests with -include HEADER and one layer's include folders.
