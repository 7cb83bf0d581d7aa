#pragma once
// How two touching surface kinds behave: one record per collision material file (".mce"), whose
// values become Newton material-pair defaults or per-contact values. The physics world keeps the
// records in a fixed array that never moves, because Newton holds a pointer to each as pair data.

struct NewtonBody;

class CCollisionPair {
 public:
  // Reads the five integers of a pair file: softness, elasticity and the two frictions in
  // thousandths, the collidable flag as it is. False (with a line on the standard output) when the
  // file cannot be opened; the record then keeps its values. A file that ends early or holds text
  // where a number belongs leaves the values read before it and zeros after it.
  bool ReadFromFile(const char* path);

  const NewtonBody* body0 = nullptr;  // the two bodies of the contact being processed
  const NewtonBody* body1 = nullptr;
  float softness = 0.0f;
  float elasticity = 0.0f;
  int collidable = 0;
  float staticFriction = 0.0f;
  float kineticFriction = 0.0f;
};
