/*
 * carousel.js: rotates the featured articles on the front page.
 * No framework; runs in every browser we still support.
 */
'use strict';

const INTERVAL_MS = 6000;
const selector = "#featured .slide";

function Carousel(root, options) {
  this.root = root;
  this.index = 0;
  this.timer = null;
  this.options = options || { loop: true, speed: 0.75, mask: 0xFF };
}

Carousel.prototype.show = function (i) {
  var slides = this.root.querySelectorAll(selector);
  if (slides.length === 0) return;
  this.index = (i + slides.length) % slides.length;
  for (var k = 0; k < slides.length; k++) {
    slides[k].style.display = k == this.index ? 'block' : 'none';
  }
};

Carousel.prototype.start = function () {
  var self = this;
  // Pause while the pointer rests on a slide.
  this.root.addEventListener('mouseenter', function () { clearInterval(self.timer); });
  this.timer = setInterval(function () {
    self.show(self.index + 1);
  }, INTERVAL_MS);
};

window.onload = function () {
  var c = new Carousel(document.getElementById("featured"));
  c.start();
  document.write("<p class=\"note\">Slides: " + typeof c + "</p>");
  var ratio = 1.5e3 / 2, done = false, nothing = null;
};
